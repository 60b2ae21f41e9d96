#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/files.h"
#include "support/settings_files.h"
#include "support/message_pump.h"

namespace {

// The whole file as OK leaves it: the five keys in file order, code page 932.
std::string FileWith(int lineCount, int fineness, int drift, int tail, int change) {
  return Cp932("[ゆらぽん]\r\n線の数=" + std::to_string(lineCount) + "\r\n細かさ=" + std::to_string(fineness) +
               "\r\n先頭色=" + std::to_string(drift) + "\r\n最後尾色=" + std::to_string(tail) +
               "\r\n変化量=" + std::to_string(change) + "\r\n");
}

void StoreFile(const std::string& bytes) {
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), bytes));
}

std::string StoredFile() { return ReadBytes(SettingsWritePath()); }

// Runs configuration mode on a thread of its own, as the program's only
// thread would, while the test thread plays the user with messages.
class ConfigurationRun {
 public:
  explicit ConfigurationRun(std::function<INT_PTR()> body) : body_(std::move(body)) {
    thread_ = CreateThread(nullptr, 0, &ConfigurationRun::Main, this, 0, &threadId_);
  }
  ~ConfigurationRun() {
    if (!done_) {
      // A failed test leaves the dialog open: close it so the next can run.
      if (dialog_ != nullptr) PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
      PumpUntil([&] { return done_.load(); }, 5000);
    }
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
  }

  // The settings dialog once it is shown; nullptr if it does not appear.
  HWND WaitForDialog() {
    PumpUntil([&] { return (dialog_ = FindDialog(nullptr)) != nullptr || done_; }, 10000);
    return dialog_;
  }

  // A dialog box owned by `owner` on this run's thread (the About box).
  HWND WaitForOwned(HWND owner) {
    HWND found = nullptr;
    PumpUntil([&] { return (found = FindDialog(owner)) != nullptr; }, 10000);
    return found;
  }

  bool WaitForEnd() { return PumpUntil([&] { return done_.load(); }, 10000); }
  INT_PTR result() const { return result_; }

 private:
  static DWORD WINAPI Main(void* self) {
    auto* run = static_cast<ConfigurationRun*>(self);
    run->result_ = run->body_();
    run->done_ = true;
    return 0;
  }

  struct Search {
    HWND owner;
    HWND found;
  };
  static BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    const bool wanted = search->owner == nullptr ? GetDlgItem(window, IDC_LINE_COUNT_EDIT) != nullptr
                                                 : GetWindow(window, GW_OWNER) == search->owner;
    if (IsWindowVisible(window) && std::wstring(className) == L"#32770" && wanted) {
      search->found = window;
      return FALSE;
    }
    return TRUE;
  }
  HWND FindDialog(HWND owner) const {
    Search search{owner, nullptr};
    EnumThreadWindows(threadId_, Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  std::function<INT_PTR()> body_;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  std::atomic<bool> done_{false};
  INT_PTR result_ = 0;
  HWND dialog_ = nullptr;
};

INT_PTR RunDialog() {
  return DialogBoxParamW(hMainInstance, MAKEINTRESOURCEW(IDD_SETTINGS), nullptr, ScreenSaverConfigureDialog, 0);
}

std::wstring Text(HWND dialog, int id) {
  wchar_t text[64] = L"";
  GetDlgItemTextW(dialog, id, text, 64);
  return text;
}

SCROLLINFO Bar(HWND dialog, int id) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(GetDlgItem(dialog, id), SB_CTL, &info);
  return info;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// What a person's typing leaves in a box, without the focus moving.
void Type(HWND dialog, int id, const wchar_t* text) {
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
  SetDlgItemTextW(dialog, id, text);
}

// Tab: the focus moves on, so the box reads what was typed.
void MoveFocusOn(HWND dialog) { SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE); }

// Keys go through the dialog's message loop, as the keyboard's do.
void PressKey(HWND dialog, WPARAM key) {
  HWND focus = nullptr;
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) focus = info.hwndFocus;
  PostMessageW(focus != nullptr ? focus : dialog, WM_KEYDOWN, key, 0);
}

void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void Scroll(HWND dialog, int barId, int code, int position = 0) {
  SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(GetDlgItem(dialog, barId)));
}

// Real pointer input, through the same queue the mouse uses.
void MouseTo(int x, int y) {
  SetCursorPos(x, y);
  // A move of nothing, so that the window under the pointer hears of it.
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
  PumpFor(30);
}
void MouseButton(bool down) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof input);
  PumpFor(60);
}

class SettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    hMainInstance = GetModuleHandleW(nullptr);
    RemoveAllSettings();
  }
  void TearDown() override { RemoveAllSettings(); }
};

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
    {IDOK, L"Button", BS_DEFPUSHBUTTON, L"OK", {4, 128, 52, 16}, WS_TABSTOP},
    {IDCANCEL, L"Button", BS_PUSHBUTTON, L"キャンセル", {64, 128, 52, 16}, WS_TABSTOP},
    {IDC_VERSION_BUTTON, L"Button", BS_PUSHBUTTON, L"バージョン情報", {124, 128, 52, 16}, WS_TABSTOP},
};

std::string Utf8(const std::wstring& wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(length > 0 ? length - 1 : 0, '\0');
  if (length > 1) WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &bytes[0], length, nullptr, nullptr);
  return bytes;
}


// Dialog resource 2003 as it is linked in, read field by field.
struct TemplateItem {
  DWORD style;
  short x, y, cx, cy;
  WORD id;
  WORD classAtom;
  std::wstring text;
};
struct DialogTemplate {
  DWORD style;
  short cx, cy;
  std::wstring caption, face;
  WORD points;
  std::vector<TemplateItem> items;
};

std::wstring ReadString(const WORD*& p) {
  std::wstring text;
  while (*p != 0) text += static_cast<wchar_t>(*p++);
  ++p;
  return text;
}

// A name field is empty, a 0xFFFF ordinal, or a string.
WORD ReadOrdinalOrString(const WORD*& p, std::wstring* text) {
  if (*p == 0xFFFF) {
    const WORD ordinal = p[1];
    p += 2;
    return ordinal;
  }
  const std::wstring read = ReadString(p);
  if (text != nullptr) *text = read;
  return 0;
}

DialogTemplate LoadTemplate(int id) {
  DialogTemplate result = {};
  HRSRC resource = FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
  if (resource == nullptr) return result;
  const auto* header = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(GetModuleHandleW(nullptr), resource)));
  if (HIWORD(header->style) == 0xFFFF) return result;  // an extended template is not what we build
  result.style = header->style;
  result.cx = header->cx;
  result.cy = header->cy;
  const WORD* p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(header) + 18);
  ReadOrdinalOrString(p, nullptr);  // menu
  ReadOrdinalOrString(p, nullptr);  // class
  result.caption = ReadString(p);
  if (header->style & DS_SETFONT) {
    result.points = *p++;
    result.face = ReadString(p);
  }
  for (int i = 0; i < header->cdit; ++i) {
    p = reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t{3});
    const auto* item = reinterpret_cast<const BYTE*>(p);
    TemplateItem read = {};
    std::memcpy(&read.style, item, 4);
    std::memcpy(&read.x, item + 8, 2);
    std::memcpy(&read.y, item + 10, 2);
    std::memcpy(&read.cx, item + 12, 2);
    std::memcpy(&read.cy, item + 14, 2);
    std::memcpy(&read.id, item + 16, 2);
    p = reinterpret_cast<const WORD*>(item + 18);
    read.classAtom = ReadOrdinalOrString(p, nullptr);
    ReadOrdinalOrString(p, &read.text);
    const WORD extra = *p++;
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
    result.items.push_back(read);
  }
  return result;
}

}  // namespace

TEST(SettingsDialogTemplate, ResourceTwoThousandThreeIsTheTableInTabOrder) {
  const DialogTemplate dialog = LoadTemplate(IDD_SETTINGS);
  EXPECT_EQ(dialog.caption, L"設定");
  EXPECT_EQ(dialog.face, L"ＭＳ Ｐゴシック");
  EXPECT_EQ(dialog.points, 9);
  EXPECT_EQ(dialog.cx, 186);
  EXPECT_EQ(dialog.cy, 151);
  EXPECT_EQ(dialog.style, static_cast<DWORD>(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION))
      << std::hex << dialog.style << ": a popup with caption and modal frame, centred, no system menu";
  ASSERT_EQ(dialog.items.size(), sizeof kTemplate / sizeof kTemplate[0]);
  for (size_t i = 0; i < dialog.items.size(); ++i) {
    const TemplateItem& item = dialog.items[i];
    const ControlRow& row = kTemplate[i];
    const std::string where = "item " + std::to_string(i) + " \"" + Utf8(row.text) + "\"";
    EXPECT_EQ(item.id, static_cast<WORD>(row.id)) << where;
    const std::wstring kind = row.className;
    const WORD atom = kind == L"Button" ? 0x80 : kind == L"Edit" ? 0x81 : kind == L"Static" ? 0x82 : 0x84;
    EXPECT_EQ(item.classAtom, atom) << where;
    EXPECT_EQ(item.text, row.text) << where;
    EXPECT_EQ(item.x, row.units.left) << where;
    EXPECT_EQ(item.y, row.units.top) << where;
    EXPECT_EQ(item.cx, row.units.right) << where;
    EXPECT_EQ(item.cy, row.units.bottom) << where;
    EXPECT_EQ(item.style, WS_CHILD | WS_VISIBLE | row.kind | row.styles) << std::hex << where << " style " << item.style;
  }
}

TEST_F(SettingsDialog, TheRunningDialogHasTheTemplatesControls) {
  ConfigurationRun run(RunDialog);
  HWND dialog = run.WaitForDialog();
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
    RECT actual;
    GetWindowRect(control, &actual);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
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
  Click(dialog, IDCANCEL);
  EXPECT_TRUE(run.WaitForEnd());
}

TEST_F(SettingsDialog, EveryLabelIsWholeInItsRectangle) {
  ConfigurationRun run(RunDialog);
  HWND dialog = run.WaitForDialog();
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
  Click(dialog, IDCANCEL);
  EXPECT_TRUE(run.WaitForEnd());
}

TEST_F(SettingsDialog, NoFileShowsTheDefaultsAndOkWritesAllFiveKeys) {
  ConfigurationRun run(RunDialog);
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, IDC_LINE_COUNT_EDIT), L"150");
  EXPECT_EQ(Text(dialog, IDC_FINENESS_EDIT), L"900");
  EXPECT_EQ(Text(dialog, IDC_CHANGE_AMOUNT_EDIT), L"8");
  struct BarRow {
    int id, minimum, maximum, position;
  };
  for (const BarRow& row : {BarRow{IDC_LINE_COUNT_BAR, 1, 999, 150}, BarRow{IDC_FINENESS_BAR, 100, 4999, 900},
                            BarRow{IDC_CHANGE_AMOUNT_BAR, 1, 64, 8}}) {
    const SCROLLINFO info = Bar(dialog, row.id);
    EXPECT_EQ(info.nMin, row.minimum) << "bar " << row.id;
    EXPECT_EQ(info.nMax, row.maximum) << "bar " << row.id;
    EXPECT_EQ(info.nPage, 1u) << "bar " << row.id;
    EXPECT_EQ(info.nPos, row.position) << "bar " << row.id;
  }
  EXPECT_TRUE(Checked(dialog, IDC_DRIFT_ON));
  EXPECT_FALSE(Checked(dialog, IDC_DRIFT_OFF));
  EXPECT_TRUE(Checked(dialog, IDC_TAIL_RANDOM));
  EXPECT_FALSE(Checked(dialog, IDC_TAIL_BLACK));
  EXPECT_FALSE(Exists(SettingsWritePath())) << "opening the dialog writes nothing";
  PressKey(dialog, VK_RETURN);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(run.result(), IDOK);
  EXPECT_EQ(StoredFile(), FileWith(150, 900, 1, 1, 8));
}

TEST_F(SettingsDialog, StoredValuesOutsideTheRangesAreShownAndKeptUntilTouched) {
  StoreFile(Cp932("[ゆらぽん]\r\n線の数=-7\r\n細かさ=5000\r\n先頭色=7\r\n最後尾色=2\r\n変化量=65\r\n"));
  ConfigurationRun run(RunDialog);
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, IDC_FINENESS_EDIT), L"5000");
  EXPECT_EQ(Text(dialog, IDC_CHANGE_AMOUNT_EDIT), L"65");
  EXPECT_EQ(Text(dialog, IDC_LINE_COUNT_EDIT), L"4294967289") << "shown unsigned, as the boxes are read";
  EXPECT_EQ(Bar(dialog, IDC_FINENESS_BAR).nPos, 4999) << "thumb at the right end";
  EXPECT_EQ(Bar(dialog, IDC_CHANGE_AMOUNT_BAR).nPos, 64);
  EXPECT_EQ(Bar(dialog, IDC_LINE_COUNT_BAR).nPos, 1);
  EXPECT_TRUE(Checked(dialog, IDC_DRIFT_ON));
  EXPECT_TRUE(Checked(dialog, IDC_TAIL_RANDOM));
  // Focus passes through the boxes without a change of text.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_DRIFT_ON)), TRUE);
  PressKey(dialog, VK_RETURN);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(StoredFile(), FileWith(-7, 5000, 7, 2, 65));
}

TEST_F(SettingsDialog, ARadioButtonClickReplacesAStoredMode) {
  struct Row {
    int click;
    int drift, tail;
  };
  for (const Row& row : {Row{IDC_TAIL_RANDOM, 7, 1}, Row{IDC_TAIL_BLACK, 7, 0}, Row{IDC_DRIFT_OFF, 0, 2},
                         Row{IDC_DRIFT_ON, 1, 2}}) {
    StoreFile(FileWith(150, 900, 7, 2, 8));
    ConfigurationRun run(RunDialog);
    HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    Click(dialog, row.click);
    EXPECT_TRUE(Checked(dialog, row.click)) << "button " << row.click;
    Click(dialog, IDOK);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(StoredFile(), FileWith(150, 900, row.drift, row.tail, 8)) << "button " << row.click;
  }
}

TEST_F(SettingsDialog, ATypedValueIsClampedWhenTheFocusLeavesTheBox) {
  struct Row {
    int edit, bar;
    const wchar_t* typed;
    int expected;
  };
  const Row rows[] = {
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"1200", 999},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"abc", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"0", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"2147483648", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"4294967295", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"-5", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"2147483647", 999},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"  42", 42},
      {IDC_FINENESS_EDIT, IDC_FINENESS_BAR, L"99", 100},
      {IDC_FINENESS_EDIT, IDC_FINENESS_BAR, L"5000", 4999},
      {IDC_FINENESS_EDIT, IDC_FINENESS_BAR, L"abc", 100},
      {IDC_FINENESS_EDIT, IDC_FINENESS_BAR, L"2500", 2500},
      {IDC_CHANGE_AMOUNT_EDIT, IDC_CHANGE_AMOUNT_BAR, L"65", 64},
      {IDC_CHANGE_AMOUNT_EDIT, IDC_CHANGE_AMOUNT_BAR, L"-1", 1},
      {IDC_CHANGE_AMOUNT_EDIT, IDC_CHANGE_AMOUNT_BAR, L"33", 33},
  };
  for (const Row& row : rows) {
    const std::string what = "box " + std::to_string(row.edit) + " typed \"" + Utf8(row.typed) + "\"";
    RemoveAllSettings();
    ConfigurationRun run(RunDialog);
    HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr) << what;
    Type(dialog, row.edit, row.typed);
    EXPECT_EQ(Text(dialog, row.edit), row.typed) << what << ": nothing happens while typing";
    MoveFocusOn(dialog);
    EXPECT_EQ(Text(dialog, row.edit), std::to_wstring(row.expected)) << what;
    EXPECT_EQ(Bar(dialog, row.bar).nPos, row.expected) << what;
    PressKey(dialog, VK_RETURN);
    ASSERT_TRUE(run.WaitForEnd()) << what;
    EXPECT_EQ(StoredFile(), FileWith(row.edit == IDC_LINE_COUNT_EDIT ? row.expected : 150,
                                     row.edit == IDC_FINENESS_EDIT ? row.expected : 900, 1, 1,
                                     row.edit == IDC_CHANGE_AMOUNT_EDIT ? row.expected : 8))
        << what;
  }
}

TEST_F(SettingsDialog, AValueTypedWithoutAFocusChangeIsNotTakenByOk) {
  ConfigurationRun run(RunDialog);
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  Type(dialog, IDC_FINENESS_EDIT, L"2000");
  MoveFocusOn(dialog);
  Type(dialog, IDC_LINE_COUNT_EDIT, L"500");
  PressKey(dialog, VK_RETURN);  // the default button, the focus stays in the box
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(run.result(), IDOK);
  EXPECT_EQ(StoredFile(), FileWith(150, 2000, 1, 1, 8));
}

TEST_F(SettingsDialog, DraggingTheThumbUpdatesTheBoxAndItsReleaseChangesNothing) {
  ConfigurationRun run(RunDialog);
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  Scroll(dialog, IDC_LINE_COUNT_BAR, SB_THUMBTRACK, 321);
  EXPECT_EQ(Text(dialog, IDC_LINE_COUNT_EDIT), L"321");
  EXPECT_EQ(Bar(dialog, IDC_LINE_COUNT_BAR).nPos, 321);
  Scroll(dialog, IDC_LINE_COUNT_BAR, SB_THUMBTRACK, 322);
  EXPECT_EQ(Text(dialog, IDC_LINE_COUNT_EDIT), L"322");
  Scroll(dialog, IDC_LINE_COUNT_BAR, SB_THUMBPOSITION, 700);
  Scroll(dialog, IDC_LINE_COUNT_BAR, SB_ENDSCROLL);
  EXPECT_EQ(Text(dialog, IDC_LINE_COUNT_EDIT), L"322");
  EXPECT_EQ(Bar(dialog, IDC_LINE_COUNT_BAR).nPos, 322);
  Scroll(dialog, IDC_CHANGE_AMOUNT_BAR, SB_THUMBTRACK, 64);
  EXPECT_EQ(Text(dialog, IDC_CHANGE_AMOUNT_EDIT), L"64");
  EXPECT_EQ(Text(dialog, IDC_LINE_COUNT_EDIT), L"322") << "each bar moves its own value";

  Click(dialog, IDOK);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(StoredFile(), FileWith(322, 900, 1, 1, 64));
}

TEST_F(SettingsDialog, ATroughClickOnFinenessMovesByAPageAndTheEndsClamp) {
  ConfigurationRun run(RunDialog);
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  // Points in the trough beside the arrows: the thumb of 900 (or 1028) in
  // 100 to 4999 stands far from both.
  RECT bar;
  GetWindowRect(GetDlgItem(dialog, IDC_FINENESS_BAR), &bar);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  const int y = (bar.top + bar.bottom) / 2;
  MouseTo(bar.right - arrow - 3, y);
  MouseButton(true);
  MouseButton(false);
  EXPECT_EQ(Text(dialog, IDC_FINENESS_EDIT), L"1028");
  EXPECT_EQ(Bar(dialog, IDC_FINENESS_BAR).nPos, 1028);
  MouseTo(bar.left + arrow + 2, y);
  MouseButton(true);
  MouseButton(false);
  EXPECT_EQ(Text(dialog, IDC_FINENESS_EDIT), L"900");

  struct Row {
    int from, code, expected;
  };
  for (const Row& row : {Row{4871, SB_PAGERIGHT, 4999}, Row{4872, SB_PAGERIGHT, 4999}, Row{4999, SB_PAGERIGHT, 4999},
                         Row{228, SB_PAGELEFT, 100}, Row{227, SB_PAGELEFT, 100}, Row{100, SB_PAGELEFT, 100},
                         Row{4999, SB_LINERIGHT, 4999}, Row{100, SB_LINELEFT, 100}}) {
    Scroll(dialog, IDC_FINENESS_BAR, SB_THUMBTRACK, row.from);
    Scroll(dialog, IDC_FINENESS_BAR, row.code);
    EXPECT_EQ(Text(dialog, IDC_FINENESS_EDIT), std::to_wstring(row.expected)) << "code " << row.code << " from "
                                                                              << row.from;
    EXPECT_EQ(Bar(dialog, IDC_FINENESS_BAR).nPos, row.expected);
  }
  Click(dialog, IDOK);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(StoredFile(), FileWith(150, 100, 1, 1, 8));
}

TEST_F(SettingsDialog, CancelAndEscLeaveTheFileByteForByte) {
  // Comments, another section and an odd key order: all must survive.
  const std::string original =
      Cp932("; 手で書いた\r\n[other]\r\nx=1\r\n[ゆらぽん]\r\n変化量=9\r\n線の数=12\r\n最後尾色=0\r\n");
  for (const bool esc : {false, true}) {
    StoreFile(original);
    ConfigurationRun run(RunDialog);
    HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog, IDC_LINE_COUNT_EDIT), L"12");
    EXPECT_TRUE(Checked(dialog, IDC_TAIL_BLACK));
    Type(dialog, IDC_LINE_COUNT_EDIT, L"300");
    MoveFocusOn(dialog);
    Scroll(dialog, IDC_CHANGE_AMOUNT_BAR, SB_PAGERIGHT);
    Click(dialog, IDC_TAIL_RANDOM);
    Click(dialog, IDC_DRIFT_OFF);
    if (esc) {
      PressKey(dialog, VK_ESCAPE);
    } else {
      Click(dialog, IDCANCEL);
    }
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.result(), IDCANCEL);
    EXPECT_EQ(StoredFile(), original) << (esc ? "Esc" : "Cancel");
    EXPECT_EQ(settings.lineCount, 12) << "the record holds what was read, not the edits";
    EXPECT_EQ(settings.tailColourMode, 0);
  }
  RemoveAllSettings();
  ConfigurationRun run(RunDialog);
  ASSERT_NE(run.WaitForDialog(), nullptr);
  PressKey(run.WaitForDialog(), VK_ESCAPE);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_FALSE(Exists(SettingsWritePath())) << "Cancel with no file creates none";
}

TEST_F(SettingsDialog, TheVersionButtonRunsTheAboutBoxOwnedByTheDialog) {
  ConfigurationRun run(RunDialog);
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  for (int round = 0; round < 2; ++round) {
    // Posted: the click opens a modal box and returns only when it closes.
    PostMessageW(GetDlgItem(dialog, IDC_VERSION_BUTTON), BM_CLICK, 0, 0);
    HWND about = run.WaitForOwned(dialog);
    ASSERT_NE(about, nullptr) << "round " << round;
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "modal to the settings dialog";
    PostMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(about); }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(dialog) != FALSE; }, 5000));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the settings dialog stays open";
  }
  Click(dialog, IDCANCEL);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(run.result(), IDCANCEL);
}

// The command lines Windows uses for configuration mode, run through the
// screen-saver layer as the program runs them.
TEST_F(SettingsDialog, ConfigurationModeOpensTheDialogForEveryForm) {
  WNDCLASSW c = {};
  c.lpfnWndProc = DefWindowProcW;
  c.hInstance = GetModuleHandleW(nullptr);
  c.lpszClassName = L"YuraponConfigureOwner";
  RegisterClassW(&c);
  auto make = [&](int x) {
    return CreateWindowExW(0, c.lpszClassName, L"window", WS_POPUP | WS_VISIBLE, x, 0, 100, 100, nullptr, nullptr,
                           c.hInstance, nullptr);
  };
  // The Display control panel names its own window; the one in front is
  // another, so that the two ways of finding an owner differ.
  HWND named = make(0), front = make(200);
  ASSERT_NE(named, nullptr);
  ASSERT_NE(front, nullptr);
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(named));
  struct Row {
    std::string arguments;
    bool ownedByNamedWindow;
  };
  const Row rows[] = {{"/c", false}, {"/C", false}, {"-c", false}, {"", false}, {"/c:" + handle, true},
                      {"-C:" + handle, true}, {"/c:4294967290", false}};
  for (const Row& row : rows) {
    const std::string what = "\"" + row.arguments + "\"";
    SetForegroundWindow(front);
    PumpFor(50);
    ASSERT_EQ(GetForegroundWindow(), front);
    const SaverCommand command = ParseSaverCommand(row.arguments);
    ASSERT_EQ(command.mode, SaverMode::Configure) << what;
    ConfigurationRun run([command] { return static_cast<INT_PTR>(RunScreenSaver(command)); });
    HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr) << what;
    HWND owner = row.ownedByNamedWindow ? named : front;
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner) << what;
    EXPECT_FALSE(IsWindowEnabled(owner)) << what << ": modal to its owner";
    Click(dialog, IDCANCEL);
    ASSERT_TRUE(run.WaitForEnd()) << what;
    EXPECT_EQ(run.result(), 0) << what;
    EXPECT_TRUE(IsWindowEnabled(owner)) << what;
  }
  DestroyWindow(named);
  DestroyWindow(front);
  EXPECT_TRUE(RegisterDialogClasses(GetModuleHandleW(nullptr)));
}
