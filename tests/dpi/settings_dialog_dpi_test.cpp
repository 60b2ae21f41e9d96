#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "dpi/dpi_report.h"
#include "dpi/dpi_session.h"
#include "resources/resource.h"
#include "scrnsave/scrnsave.h"
#include "support/dialog_template.h"
#include "support/message_pump.h"
#include "support/modal_dialog.h"
#include "support/settings_files.h"

// Every label of the settings dialog is whole at 96, 120, 144 and 192 DPI:
// its text, measured in the font the dialog gave the control, fits the
// control's rectangle.

namespace {

constexpr int kDpis[] = {96, 120, 144, 192};

std::wstring ClassOf(HWND window) {
  wchar_t name[32] = L"";
  GetClassNameW(window, name, 32);
  return name;
}

std::wstring TextOf(HWND window) {
  wchar_t text[64] = L"";
  GetWindowTextW(window, text, 64);
  return text;
}

SIZE Extent(HWND control, const std::wstring& text) {
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return size;
}

// Room a control of this kind leaves for its text, at 96 DPI: a radio
// button's circle and gap, a group box's frame on both sides, a push
// button's edges.
int Decoration(HWND control) {
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  if (ClassOf(control) != L"Button") return 0;
  switch (style & BS_TYPEMASK) {
    case BS_AUTORADIOBUTTON:
    case BS_RADIOBUTTON:
      return 16;
    case BS_GROUPBOX:
      return 12;
    default:
      return 4;
  }
}

}  // namespace

TEST(SettingsDialogAtDpi, LabelsAreWhole) {
  const int dpi = ChildDpi();
  if (dpi == 0) GTEST_SKIP() << "runs as a child of SettingsDialogDpi";
  RemoveAllSettings();
  ASSERT_TRUE(RegisterDialogClasses(GetModuleHandleW(nullptr)));
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SETTINGS), nullptr,
                                   ScreenSaverConfigureDialog, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  ModalDialogRun::WaitUntilPainted(dialog);

  RECT outer;
  GetWindowRect(dialog, &outer);
  Boxes boxes;
  boxes["outer"] = outer;
  int labels = 0;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    const std::wstring text = TextOf(c);
    if (text.empty() || ClassOf(c) == L"Edit") continue;
    ++labels;
    RECT r;
    GetClientRect(c, &r);
    const SIZE size = Extent(c, text);
    const int room = r.right - MulDiv(Decoration(c), dpi, 96);
    EXPECT_LE(size.cx, room) << "label " << testing::PrintToString(text) << " is cut at " << dpi << " DPI";
    EXPECT_LE(size.cy, r.bottom) << "label " << testing::PrintToString(text) << " is cut at " << dpi << " DPI";
    std::printf("%d DPI %-10ls text %3ld x %2ld in %3ld x %2ld\n", dpi, text.c_str(), size.cx, size.cy, r.right,
                r.bottom);
  }
  // Widened labels still leave every control room of its own: no two
  // controls overlap, group boxes aside, which frame others, and all stay
  // inside the dialog.
  RECT inside;
  GetClientRect(dialog, &inside);
  // An up-down control sits over its box's right border by design.
  const auto overBuddy = [](HWND a, HWND b) {
    const auto buddyOf = [](HWND upDown) {
      return ClassOf(upDown) == L"msctls_updown32" ? reinterpret_cast<HWND>(SendMessageW(upDown, UDM_GETBUDDY, 0, 0))
                                                    : nullptr;
    };
    return (buddyOf(a) != nullptr && buddyOf(a) == b) || (buddyOf(b) != nullptr && buddyOf(b) == a);
  };
  std::vector<std::pair<HWND, RECT>> placed;
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (ClassOf(c) == L"Button" && (GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) continue;
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    const std::wstring name = TextOf(c).empty() ? L"#" + std::to_wstring(GetDlgCtrlID(c)) : TextOf(c);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= inside.right && r.bottom <= inside.bottom)
        << testing::PrintToString(name) << " leaves the dialog at " << dpi << " DPI";
    for (const auto& [other, o] : placed) {
      RECT overlap;
      if (overBuddy(c, other)) continue;
      const std::wstring otherName = TextOf(other).empty() ? L"#" + std::to_wstring(GetDlgCtrlID(other)) : TextOf(other);
      EXPECT_FALSE(IntersectRect(&overlap, &r, &o))
          << testing::PrintToString(name) << " overlaps " << testing::PrintToString(otherName) << " at " << dpi
          << " DPI";
    }
    placed.emplace_back(c, r);
  }
  // Every labelled control of the template was measured.
  const DialogTemplate linked = ReadDialogTemplate(GetModuleHandleW(nullptr), IDD_SETTINGS);
  ASSERT_TRUE(linked.found);
  int labelled = 0;
  for (const DialogTemplateItem& item : linked.items) labelled += !item.text.empty() && item.windowClass != L"#129";
  EXPECT_EQ(labels, labelled);
  EXPECT_GE(labels, 3 + 4 + 9 + 3) << "the template's group boxes, buttons and texts";
  DestroyWindow(dialog);
  WriteReport(Widen(EnvironmentValue("YURAPON_CHILD_REPORT")), boxes);
  RemoveAllSettings();
}

TEST(SettingsDialogDpi, LabelsAreWholeAtEveryDpi) {
  if (ChildDpi() != 0) GTEST_SKIP();
  for (int dpi : kDpis) {
    const std::wstring report = TempFile(L"yurapon-settings-dpi.txt");
    DeleteFileW(report.c_str());
    EXPECT_EQ(RunChildAt(dpi, "SettingsDialogAtDpi.*", report), 0u) << "child at " << dpi << " DPI failed";
    const Boxes boxes = ReadReport(report);
    DeleteFileW(report.c_str());
    ASSERT_EQ(boxes.count("outer"), 1u) << dpi;
    const RECT o = boxes.at("outer");
    std::printf("%d DPI: settings dialog %ld x %ld\n", dpi, o.right - o.left, o.bottom - o.top);
  }
}

// For docs/: shows the dialog at the prefix's DPI and writes its outer
// rectangle to YURAPON_DPI_SCREENSHOT, then waits until the caller has taken
// the picture and deleted the file.
TEST(SettingsDialogScreenshot, AtThisDpi) {
  const std::string path = EnvironmentValue("YURAPON_DPI_SCREENSHOT");
  if (path.empty()) GTEST_SKIP() << "YURAPON_DPI_SCREENSHOT not set";
  RemoveAllSettings();
  ASSERT_TRUE(RegisterDialogClasses(GetModuleHandleW(nullptr)));
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SETTINGS), nullptr,
                                   ScreenSaverConfigureDialog, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  SetForegroundWindow(dialog);
  ModalDialogRun::WaitUntilPainted(dialog);
  RECT r;
  GetWindowRect(dialog, &r);
  WriteReport(Widen(path), {{"outer", r}});
  EXPECT_TRUE(PumpUntil([&] { return !Exists(Widen(path)); }, 30000));
  DestroyWindow(dialog);
}
