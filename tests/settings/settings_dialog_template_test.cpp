#include <gtest/gtest.h>

#include <string>

#include "resources/resource.h"
#include "settings/settings_controls.h"
#include "settings_dialog_harness.h"
#include "support/dialog_controls.h"
#include "support/dialog_template.h"
#include "support/files.h"

// The settings dialog's template: the linked resource read field by field,
// and the dialog Windows makes from it.

namespace {

struct ControlRow {
  int id;
  const wchar_t* className;
  DWORD kind;  // BS_ or SS_ type, ES_ and SBS_ bits
  const wchar_t* text;
  RECT units;  // left, top, width, height in dialog units
  DWORD styles;
};

constexpr DWORD kStatic = SS_LEFT;
const ControlRow kTemplate[] = {
    {-1, L"Button", BS_GROUPBOX, L"色の設定", {4, 4, 56, 108}, 0},
    {-1, L"Button", BS_GROUPBOX, L"実行中", {8, 16, 48, 44}, 0},
    {-1, L"Button", BS_GROUPBOX, L"最後尾色", {8, 64, 48, 44}, 0},
    {IDC_DRIFT_OFF, L"Button", BS_AUTORADIOBUTTON, L"なし", {12, 28, 40, 12}, WS_GROUP | WS_TABSTOP},
    {IDC_DRIFT_ON, L"Button", BS_AUTORADIOBUTTON, L"あり", {12, 44, 40, 12}, WS_TABSTOP},
    {IDC_TAIL_BLACK, L"Button", BS_AUTORADIOBUTTON, L"黒", {12, 76, 36, 12}, WS_GROUP | WS_TABSTOP},
    {IDC_TAIL_RANDOM, L"Button", BS_AUTORADIOBUTTON, L"ランダム", {12, 92, 36, 12}, WS_TABSTOP},
    {-1, L"Static", kStatic, L"線の数", {68, 12, 22, 8}, WS_GROUP},
    {-1, L"Static", kStatic, L"(少)1", {100, 12, 16, 8}, WS_GROUP},
    {-1, L"Static", kStatic, L"999(多）", {152, 12, 24, 8}, WS_GROUP},
    {IDC_LINE_COUNT_EDIT, L"Edit", ES_AUTOHSCROLL, L"", {68, 24, 24, 12}, WS_BORDER | WS_TABSTOP},
    {IDC_LINE_COUNT_BAR, L"ScrollBar", SBS_HORZ, L"", {96, 24, 80, 12}, 0},
    {-1, L"Static", kStatic, L"細かさ", {68, 48, 20, 8}, WS_GROUP},
    {-1, L"Static", kStatic, L"(粗)100", {100, 48, 23, 8}, WS_GROUP},
    {-1, L"Static", kStatic, L"4999(密）", {148, 48, 27, 8}, WS_GROUP},
    {IDC_FINENESS_EDIT, L"Edit", ES_AUTOHSCROLL, L"", {68, 60, 24, 12}, WS_BORDER | WS_TABSTOP},
    {IDC_FINENESS_BAR, L"ScrollBar", SBS_HORZ, L"", {96, 60, 80, 12}, 0},
    {-1, L"Static", kStatic, L"変化量", {68, 84, 22, 8}, WS_GROUP},
    {-1, L"Static", kStatic, L"(少)1", {100, 84, 16, 8}, WS_GROUP},
    {-1, L"Static", kStatic, L"64(多）", {152, 84, 24, 8}, WS_GROUP},
    {IDC_CHANGE_AMOUNT_EDIT, L"Edit", ES_AUTOHSCROLL, L"", {68, 96, 24, 12}, WS_BORDER | WS_TABSTOP},
    {IDC_CHANGE_AMOUNT_BAR, L"ScrollBar", SBS_HORZ, L"", {96, 96, 80, 12}, 0},
    {-1, L"Static", kStatic, L"複数画面", {4, 116, 30, 8}, WS_GROUP},
    {IDC_MONITORS_SPAN, L"Button", BS_AUTORADIOBUTTON, L"全体で一つ", {36, 114, 50, 12}, WS_GROUP | WS_TABSTOP},
    {IDC_MONITORS_EACH, L"Button", BS_AUTORADIOBUTTON, L"画面ごと", {90, 114, 42, 12}, WS_TABSTOP},
    {IDC_MONITORS_PRIMARY, L"Button", BS_AUTORADIOBUTTON, L"主画面のみ", {134, 114, 48, 12}, WS_TABSTOP},
    {IDOK, L"Button", BS_DEFPUSHBUTTON, L"OK", {4, 128, 52, 16}, WS_GROUP | WS_TABSTOP},
    {IDCANCEL, L"Button", BS_PUSHBUTTON, L"キャンセル", {64, 128, 52, 16}, WS_TABSTOP},
    {IDC_VERSION_BUTTON, L"Button", BS_PUSHBUTTON, L"バージョン情報", {124, 128, 52, 16}, WS_TABSTOP},
};

}  // namespace

TEST(SettingsDialogTemplate, ResourceTwoThousandThreeIsTheTableInTabOrder) {
  const DialogTemplate dialog = ReadDialogTemplate(GetModuleHandleW(nullptr), IDD_SETTINGS);
  ASSERT_TRUE(dialog.found);
  EXPECT_EQ(dialog.menu, L"");
  EXPECT_EQ(dialog.windowClass, L"") << "the standard dialog class";
  EXPECT_EQ(dialog.caption, L"設定");
  EXPECT_EQ(dialog.face, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(dialog.points, 9);
  EXPECT_EQ(dialog.cx, 186);
  EXPECT_EQ(dialog.cy, 151);
  EXPECT_EQ(dialog.style, static_cast<DWORD>(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION))
      << std::hex << dialog.style << ": a popup with caption and modal frame, centred, no system menu";
  ASSERT_EQ(dialog.items.size(), sizeof kTemplate / sizeof kTemplate[0]);
  for (size_t i = 0; i < dialog.items.size(); ++i) {
    const DialogTemplateItem& item = dialog.items[i];
    const ControlRow& row = kTemplate[i];
    const std::string where = "item " + std::to_string(i) + " \"" + Utf8(row.text) + "\"";
    EXPECT_EQ(item.id, static_cast<WORD>(row.id)) << where;
    const std::wstring kind = row.className;
    // The predefined classes by their atoms.
    const wchar_t* atom = kind == L"Button" ? L"#128" : kind == L"Edit" ? L"#129" : kind == L"Static" ? L"#130" : L"#132";
    EXPECT_EQ(item.windowClass, atom) << where;
    EXPECT_EQ(item.text, row.text) << where;
    EXPECT_EQ(item.x, row.units.left) << where;
    EXPECT_EQ(item.y, row.units.top) << where;
    EXPECT_EQ(item.cx, row.units.right) << where;
    EXPECT_EQ(item.cy, row.units.bottom) << where;
    EXPECT_EQ(item.style, WS_CHILD | WS_VISIBLE | row.kind | row.styles) << std::hex << where << " style " << item.style;
  }
}

TEST_F(SettingsDialog, TheRunningDialogHasTheTemplatesControls) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);

  wchar_t caption[16] = L"";
  GetWindowTextW(dialog, caption, 16);
  EXPECT_STREQ(caption, L"設定");
  const LONG style = GetWindowLongW(dialog, GWL_STYLE);
  EXPECT_EQ(style & WS_SYSMENU, 0) << "no system menu, so no close box";
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_NE(style & WS_POPUP, 0);
  EXPECT_NE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
  RECT size = {0, 0, 186, 151}, client;
  MapDialogRect(dialog, &size);
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
  RECT window;
  GetWindowRect(dialog, &window);
  EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "centred";
  EXPECT_NEAR((window.top + window.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1) << "centred";

  LOGFONTW font = {};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(font.lfHeight, -12) << "9 points at 96 dots per inch";

  HWND control = GetWindow(dialog, GW_CHILD);
  for (const ControlRow& row : kTemplate) {
    const std::string where = "control " + std::to_string(row.id) + " \"" + Utf8(row.text) + "\"";
    ASSERT_NE(control, nullptr) << where;
    EXPECT_EQ(GetDlgCtrlID(control), row.id == -1 ? 0xFFFF : row.id) << where;
    wchar_t className[32] = L"";
    GetClassNameW(control, className, 32);
    EXPECT_STREQ(className, row.className) << where;
    const DWORD controlStyle = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    if (std::wstring(row.className) == L"Button") {
      EXPECT_EQ(controlStyle & BS_TYPEMASK, row.kind) << where;
    } else if (std::wstring(row.className) == L"Static") {
      EXPECT_EQ(controlStyle & SS_TYPEMASK, row.kind) << where;
    } else {
      EXPECT_EQ(controlStyle & (row.kind | SBS_VERT), row.kind) << where;
    }
    EXPECT_EQ(controlStyle & WS_GROUP, row.styles & WS_GROUP) << where;
    if (*row.text != L'\0') {
      wchar_t text[32] = L"";
      GetWindowTextW(control, text, 32);
      EXPECT_STREQ(text, row.text) << where;
    }
    // Position and size are each converted from dialog units.
    RECT expected = row.units;
    MapDialogRect(dialog, &expected);
    const RECT actual = ClientRectOf(control);
    EXPECT_EQ(actual.left, expected.left) << where;
    EXPECT_EQ(actual.top, expected.top) << where;
    EXPECT_EQ(actual.right - actual.left, expected.right) << where;
    EXPECT_EQ(actual.bottom - actual.top, expected.bottom) << where;
    control = GetWindow(control, GW_HWNDNEXT);
  }
  EXPECT_EQ(control, nullptr) << "no control beyond the table";

  // The static text after the tail-colour buttons closes their group, so the
  // arrow keys cycle between the two.
  HWND black = GetDlgItem(dialog, IDC_TAIL_BLACK), random = GetDlgItem(dialog, IDC_TAIL_RANDOM);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, random, FALSE), black);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, black, TRUE), random);
  HWND off = GetDlgItem(dialog, IDC_DRIFT_OFF), on = GetDlgItem(dialog, IDC_DRIFT_ON);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, on, FALSE), off);
  // OK closes the group of the monitor buttons.
  HWND span = GetDlgItem(dialog, IDC_MONITORS_SPAN), primary = GetDlgItem(dialog, IDC_MONITORS_PRIMARY);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, primary, FALSE), span);
  ClickButton(dialog, IDCANCEL);
  EXPECT_TRUE(run.WaitForEnd());
}

TEST_F(SettingsDialog, EveryLabelIsWholeInItsRectangle) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  EXPECT_NE(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the stand-in font must be proportional";
  // Room left beside a radio button's circle: the circle and the gap after it.
  const int circle = GetSystemMetrics(SM_CXMENUCHECK) + 4;
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
    wchar_t text[32] = L"";
    const int length = GetWindowTextW(control, text, 32);
    wchar_t className[32] = L"";
    GetClassNameW(control, className, 32);
    if (length == 0 || std::wstring(className) == L"Edit") continue;
    SIZE extent;
    GetTextExtentPoint32W(dc, text, length, &extent);
    RECT rect;
    GetClientRect(control, &rect);
    const DWORD type = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & BS_TYPEMASK;
    int room = rect.right;
    if (std::wstring(className) == L"Button" && type == BS_AUTORADIOBUTTON) room -= circle;
    if (std::wstring(className) == L"Button" && type == BS_GROUPBOX) room -= 2 * metrics.tmAveCharWidth;
    EXPECT_LE(extent.cx, room) << "\"" << Utf8(text) << "\" is clipped";
    if (std::wstring(className) == L"Static") {
      EXPECT_LE(extent.cy, rect.bottom + 1) << "\"" << Utf8(text) << "\" is cut at the bottom";
    }
  }
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  ClickButton(dialog, IDCANCEL);
  EXPECT_TRUE(run.WaitForEnd());
}

// Each row of the settings table has the controls the dialog binds to it, of
// the kinds it needs: a number an edit box and a bar, a mode one radio
// button per value, in one group of their own.
TEST(SettingsDialogTemplate, EverySettingHasItsControls) {
  const DialogTemplate dialog = ReadDialogTemplate(GetModuleHandleW(nullptr), IDD_SETTINGS);
  ASSERT_TRUE(dialog.found);
  const auto indexOf = [&](int id) {
    for (size_t i = 0; i < dialog.items.size(); ++i) {
      if (dialog.items[i].id == static_cast<WORD>(id)) return static_cast<int>(i);
    }
    return -1;
  };
  for (const SettingDescription& row : kSettingTable) {
    const SettingControls controls = ControlsOf(row);
    const std::string what = row.keyUtf8;
    if (IsNumber(row)) {
      const int edit = indexOf(controls.firstId), bar = indexOf(controls.lastId);
      ASSERT_GE(edit, 0) << what << ": no edit box " << controls.firstId;
      ASSERT_GE(bar, 0) << what << ": no bar " << controls.lastId;
      EXPECT_EQ(dialog.items[edit].windowClass, L"#129") << what << ": an edit box";
      EXPECT_NE(dialog.items[edit].style & WS_TABSTOP, 0u) << what;
      EXPECT_EQ(dialog.items[bar].windowClass, L"#132") << what << ": a scroll bar";
      EXPECT_EQ(dialog.items[bar].style & SBS_VERT, 0u) << what << ": horizontal";
      continue;
    }
    const int first = indexOf(controls.firstId);
    ASSERT_GE(first, 0) << what << ": no button " << controls.firstId;
    for (int id = controls.firstId; id <= controls.lastId; ++id) {
      const int at = first + (id - controls.firstId);
      ASSERT_LT(at, static_cast<int>(dialog.items.size())) << what;
      const DialogTemplateItem& item = dialog.items[at];
      EXPECT_EQ(item.id, static_cast<WORD>(id)) << what << ": the buttons follow one another in value order";
      EXPECT_EQ(item.windowClass, L"#128") << what << " button " << id;
      EXPECT_EQ(item.style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTORADIOBUTTON)) << what << " button " << id;
      EXPECT_NE(item.style & WS_TABSTOP, 0u) << what << " button " << id;
      EXPECT_EQ((item.style & WS_GROUP) != 0, id == controls.firstId) << what << " button " << id << ": one group";
    }
    const int after = first + (controls.lastId - controls.firstId) + 1;
    ASSERT_LT(after, static_cast<int>(dialog.items.size())) << what;
    EXPECT_NE(dialog.items[after].style & WS_GROUP, 0u) << what << ": the control after the buttons ends their group";
  }
}
