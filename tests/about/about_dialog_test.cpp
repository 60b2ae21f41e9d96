/*
 * Checks the About box from outside: its template, placement, painted pixels, links and ways of
 * closing, and also the icon inside the built screen saver. The tests of the open box run it
 * through OpenAboutBox, then compare control rectangles, captured pixels or the cursor with values
 * prepared here. Reference sizes and the title picture are made with fonts created in this code,
 * while the positions come from the product's LayoutAboutBox fed with those sizes. The shared
 * state is hMainInstance: the fixture points it at the test program before each test, and
 * LogoModule redirects it for a while, so a LogoModule has to exist before the box opens.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "about/about_layout.h"
#include "about/maker_texts.h"
#include "about_box_harness.h"
#include "scrnsave/scrnsave.h"
#include "support/dialog_controls.h"
#include "support/dialog_template.h"
#include "support/delivered_input.h"
#include "support/files.h"
#include "support/input.h"
#include "support/message_pump.h"
#include "support/screen_capture.h"

namespace {

const COLORREF kTitleColour = RGB(0, 0, 96);
const COLORREF kTitleShadow = RGB(128, 128, 148);
const COLORREF kLinkBlue = RGB(0, 0, 255);
const COLORREF kLogoRed = RGB(255, 0, 0);

// The box's face, made here independently of the code under test.
HFONT TestFont(int height, bool underline, int weight) {
  // A positive height asks for the height of the character cell, not of the characters alone. A
  // weight of 0 leaves the choice to the system. The caller owns the font and has to delete it.
  return CreateFontW(height, 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_MODERN | VARIABLE_PITCH, L"ＭＳ Ｐゴシック");
}

TextExtent MeasureText(HDC dc, int height, bool underline, int weight, const std::wstring& text) {
  HFONT font = TestFont(height, underline, weight);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The font has to leave the DC before it is deleted, since GDI objects must not be deleted while
  // selected.
  SelectObject(dc, previous);
  DeleteObject(font);
  return {size.cx, size.cy};
}

// Where the box should put everything, from sizes measured here.
AboutLayout ExpectedLayout() {
  HDC dc = GetDC(nullptr);
  AboutMeasurements m;
  m.title = MeasureText(dc, 24, false, FW_BOLD, L"ゆらぽん");
  m.version = MeasureText(dc, 16, false, 0, L"for Windows     Ver2.00");
  m.hpLabel = MeasureText(dc, 13, false, 0, L"HP-URL:");
  m.emailLabel = MeasureText(dc, 13, false, 0, L"E-MAIL:");
  m.url = MeasureText(dc, 13, true, 0, kHomePageUrl);
  // Drops the seven characters of "mailto:", which belong to the link's target but not to the text
  // being measured.
  m.address = MeasureText(dc, 13, true, 0, std::wstring(kMailLink).substr(7));
  m.note = MeasureText(dc, 16, false, 0, kNoticeLine);
  ReleaseDC(nullptr, dc);
  RECT desktop;
  GetClientRect(GetDesktopWindow(), &desktop);
  // The arithmetic here is the product's own, so a comparison with this result checks the
  // measuring and the placing of controls, not the layout formula itself.
  return LayoutAboutBox(m, desktop.right, desktop.bottom);
}

void ExpectRect(HWND control, const PixelRect& expected, const char* what) {
  const RECT r = ClientRectOf(control);
  EXPECT_EQ(r.left, expected.x) << what;
  EXPECT_EQ(r.top, expected.y) << what;
  EXPECT_EQ(r.right - r.left, expected.width) << what;
  EXPECT_EQ(r.bottom - r.top, expected.height) << what;
}

COLORREF Background() { return GetSysColor(COLOR_3DFACE); }

// Counts exact matches only; a nearly equal shade does not count. The right and bottom edges are
// exclusive, so a rectangle from y to y + 1 covers a single row.
int CountColour(const Capture& c, const RECT& r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += c.at(x, y) == colour;
  return n;
}

// The logo as drawn in its source picture: rows of '#' (ink) and '.'.
std::vector<std::string> LogoSource() {
  // Empty lines and lines starting with ';' are dropped and a trailing carriage return is cut off,
  // so the result holds picture rows only. A last line without a newline still counts: end becomes
  // the text's size, and start then passes it and ends the loop.
  const std::string text = ReadBytes(SourceFile("resources/pictures/logo.txt"));
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != ';') rows.push_back(line);
    start = end + 1;
  }
  return rows;
}

// Checks every pixel of the logo rectangle, and the margin beside it,
// against a 134 x 32 picture of ink.
void ExpectLogo(const Capture& c, const PixelRect& logo, const std::vector<std::string>& ink) {
  // The picture must have at least 32 rows, because ink[y] is read without a check. Rows may be
  // short or empty: missing columns count as background. Columns 134 and 135 are the margin and
  // must be background whatever the row holds.
  int wrong = 0, inkPixels = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 136; ++x) {
      const bool isInk = x < 134 && x < static_cast<int>(ink[y].size()) && ink[y][x] == '#';
      inkPixels += isInk;
      const COLORREF expected = isInk ? kLogoRed : Background();
      const COLORREF got = c.at(logo.x + x, logo.y + y);
      // The increment runs only for a differing pixel, so wrong counts all of them while just the
      // first ten are reported one by one.
      if (got != expected && ++wrong <= 10) {
        ADD_FAILURE() << "logo pixel (" << x << ", " << y << ") is 0x" << std::hex << got << ", expected 0x"
                      << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << inkPixels << " ink pixels";
}

// Uses a logo resource of a module built for the test, so that pictures the
// product does not ship can be shown.
class LogoModule {
 public:
  // Loads the module from the test program's own folder, as data only, so none of its code runs.
  // If loading fails, hMainInstance stays as it was and loaded() is false, which the caller has to
  // check.
  explicit LogoModule(const wchar_t* name) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    module_ = LoadLibraryExW((DirectoryOf(exe) + L"\\" + name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module_ != nullptr) hMainInstance = module_;
  }
  // Points hMainInstance back at the test program before freeing the module, so that it does not
  // name an unloaded one. Declare the object before the box: locals are destroyed in reverse
  // order, so the box ends while the module is still loaded.
  ~LogoModule() {
    hMainInstance = GetModuleHandleW(nullptr);
    if (module_ != nullptr) FreeLibrary(module_);
  }
  bool loaded() const { return module_ != nullptr; }

 private:
  HMODULE module_;
};

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  // A resource named by number carries that number in the pointer itself, so icon 105 is stored as
  // 105. Keeping integers avoids treating such a value as a string.
  reinterpret_cast<std::vector<uintptr_t>*>(names)->push_back(reinterpret_cast<uintptr_t>(name));
  return TRUE;
}

class AboutBox : public ::testing::Test {
 protected:
  // Gives each test the same start, since resources such as the link cursor are looked up through
  // hMainInstance.
  void SetUp() override { hMainInstance = GetModuleHandleW(nullptr); }
};

}  // namespace

TEST_F(AboutBox, TemplateHoldsTheControlsOfTheTable) {
  const DialogTemplate t = ReadDialogTemplate(nullptr, IDD_ABOUT);
  ASSERT_TRUE(t.found);
  EXPECT_EQ(t.cx, 187);
  EXPECT_EQ(t.cy, 93);
  EXPECT_EQ(t.style & (WS_POPUP | WS_CAPTION | DS_MODALFRAME), DWORD(WS_POPUP | WS_CAPTION | DS_MODALFRAME));
  // Without a system menu the caption has no close button.
  EXPECT_EQ(t.style & WS_SYSMENU, 0u);
  EXPECT_EQ(t.menu, L"");
  EXPECT_EQ(t.windowClass, L"") << "the standard dialog class";
  EXPECT_EQ(t.caption, L"バージョン情報");
  ASSERT_TRUE(t.style & DS_SETFONT);
  EXPECT_EQ(t.points, 9);
  EXPECT_EQ(t.face, L"ＭＳ Ｐゴシック");
  ASSERT_EQ(t.items.size(), 4u);

  const DialogTemplateItem* ok = t.Item(IDOK);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->windowClass, L"#128");  // button
  EXPECT_EQ(ok->style & 0xF, DWORD(BS_DEFPUSHBUTTON));
  EXPECT_EQ(ok->text, L"OK");
  const DialogTemplateItem* icon = t.Item(IDC_ABOUT_ICON);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->windowClass, L"#130");  // static
  EXPECT_EQ(icon->style & SS_TYPEMASK, DWORD(SS_ICON));
  // The text of an icon control names its resource, here by the number 105.
  EXPECT_EQ(icon->text, L"#105");
  for (WORD id : {WORD(IDC_HOME_PAGE_LINK), WORD(IDC_MAIL_LINK)}) {
    const DialogTemplateItem* link = t.Item(id);
    ASSERT_NE(link, nullptr) << id;
    EXPECT_EQ(link->windowClass, L"#130") << id;
    EXPECT_TRUE(link->style & SS_NOTIFY) << id;
    EXPECT_EQ(link->text, L"Static") << id;
  }
}

TEST_F(AboutBox, OpensCentredAtItsMeasuredSizeWithControlsInPlace) {
  const AboutLayout expected = ExpectedLayout();
  OpenAboutBox box;
  ASSERT_NE(box.dialog(), nullptr);

  RECT outer;
  GetWindowRect(box.dialog(), &outer);
  EXPECT_EQ(outer.right - outer.left, expected.aboutWidth + 8);
  EXPECT_EQ(outer.bottom - outer.top, 264);
  RECT desktop;
  GetClientRect(GetDesktopWindow(), &desktop);
  // The position follows from the outer size, frame included. On a desktop of 1024 x 768, a box
  // 308 wide belongs at left (1024 - 308) / 2 = 358 and top (768 - 264) / 2 = 252.
  EXPECT_EQ(outer.left, (desktop.right - (outer.right - outer.left)) / 2);
  EXPECT_EQ(outer.top, (desktop.bottom - 264) / 2);

  wchar_t caption[32] = {};
  GetWindowTextW(box.dialog(), caption, 32);
  EXPECT_STREQ(caption, L"バージョン情報");

  ExpectRect(box.control(IDC_ABOUT_ICON), expected.icon, "icon 1001");
  ExpectRect(box.control(IDC_HOME_PAGE_LINK), expected.homePageLink, "home-page link 1002");
  ExpectRect(box.control(IDC_MAIL_LINK), expected.mailLink, "mail link 1003");
  ExpectRect(box.control(IDOK), expected.okButton, "OK 1");

  // The links run on the box's own procedure while it is open.
  for (int id : {IDC_HOME_PAGE_LINK, IDC_MAIL_LINK}) {
    // A static control that nobody subclassed still has its class's procedure, so a different
    // value shows that the link was given one of its own.
    HWND link = box.control(id);
    EXPECT_NE(GetWindowLongPtrW(link, GWLP_WNDPROC), static_cast<LONG_PTR>(GetClassLongPtrW(link, GCLP_WNDPROC)))
        << id;
  }

  ASSERT_TRUE(ClickCentreUntil("a click on OK, until the box ends", box.control(IDOK), [&] { return box.finished(); }));
  EXPECT_EQ(box.result(), 1);
}

TEST_F(AboutBox, PaintsTheShadowedTitleSeparatorsTextsAndLinks) {
  const AboutLayout l = ExpectedLayout();
  HDC screen = GetDC(nullptr);
  const TextExtent title = MeasureText(screen, 24, false, FW_BOLD, L"ゆらぽん");
  ReleaseDC(nullptr, screen);
  OpenAboutBox box;
  ASSERT_NE(box.dialog(), nullptr);
  const Capture c = CaptureClient(box.dialog());

  // The title against a rendering of the same name made here: the same
  // glyphs whatever the system's code page, the shadow 2 pixels down-right.
  {
    // The shadow is the same text moved by 2 pixels, so the picture needs 2 more columns and rows
    // than the title alone.
    const int w = title.cx + 2, h = title.cy + 2;
    HDC screenDc = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screenDc);
    // Made from the screen DC on purpose: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screenDc, w, h);
    HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    HBRUSH face = CreateSolidBrush(Background());
    RECT all = {0, 0, w, h};
    FillRect(dc, &all, face);
    DeleteObject(face);
    HFONT font = TestFont(24, false, FW_BOLD);
    HGDIOBJ previousFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kTitleShadow);
    // The shadow is drawn first so that the title covers it where they overlap. With the opposite
    // order the pixels would differ from the box.
    TextOutW(dc, 2, 2, L"ゆらぽん", 4);
    SetTextColor(dc, kTitleColour);
    TextOutW(dc, 0, 0, L"ゆらぽん", 4);
    int differing = 0, front = 0, shadow = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const COLORREF want = GetPixel(dc, x, y);
        const COLORREF got = c.at(l.title.x + x, l.title.y + y);
        differing += want != got;
        front += got == kTitleColour;
        shadow += got == kTitleShadow;
      }
    }
    SelectObject(dc, previousFont);
    DeleteObject(font);
    SelectObject(dc, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screenDc);
    EXPECT_EQ(differing, 0) << "title pixels unlike the reference";
    // These lower bounds make sure that both colours really appear, so that two equally blank
    // pictures cannot pass as a match.
    EXPECT_GT(front, 40);
    EXPECT_GT(shadow, 10);
  }

  // Etched separators: shadow line over highlight line, from x = 8 to W - 8.
  const COLORREF shadowColour = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF highlightColour = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y : {72, 136}) {
    for (int x = 8; x < l.aboutWidth - 8; ++x) {
      // ASSERT stops at the first wrong pixel; a missing line would otherwise report a failure for
      // each column.
      ASSERT_EQ(c.at(x, y), shadowColour) << "separator at (" << x << ", " << y << ")";
      ASSERT_EQ(c.at(x, y + 1), highlightColour) << "separator at (" << x << ", " << y + 1 << ")";
    }
    // The pixels just outside both ends must be background. With a width of 300 the line covers x
    // from 8 to 291, and 7 and 292 are checked here.
    EXPECT_EQ(c.at(7, y), Background());
    EXPECT_EQ(c.at(l.aboutWidth - 8, y), Background());
    EXPECT_EQ(c.at(7, y + 1), Background());
    EXPECT_EQ(c.at(l.aboutWidth - 8, y + 1), Background());
  }

  // Black texts where they belong.
  const RECT version = {l.version.x, 48, l.version.x + 150, 64};
  const RECT labels = {16, 88, l.labelWidth + 16, 125};
  const RECT notice = {l.note.x, l.note.y, l.logo.x - 16, 184};
  EXPECT_GT(CountColour(c, version, RGB(0, 0, 0)), 40);
  EXPECT_GT(CountColour(c, labels, RGB(0, 0, 0)), 40);
  EXPECT_GT(CountColour(c, notice, RGB(0, 0, 0)), 100);

  // Links in blue, underlined: a blue row across nearly their whole width.
  for (int id : {IDC_HOME_PAGE_LINK, IDC_MAIL_LINK}) {
    const RECT r = ClientRectOf(box.control(id));
    int widest = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      const RECT row = {r.left, y, r.right, y + 1};
      // Keeps the fullest row of the link. Letters leave gaps between their strokes, so a row that
      // is blue almost from end to end is the underline. A link 100 pixels wide needs more than 90
      // blue pixels in one row.
      widest = std::max(widest, CountColour(c, row, kLinkBlue));
    }
    EXPECT_GT(widest, (r.right - r.left) * 9 / 10) << id;
    EXPECT_EQ(CountColour(c, r, RGB(0, 0, 0)), 0) << id;
  }
}

TEST_F(AboutBox, LogoIsRedExactlyAtItsInkOverTheUntouchedBackground) {
  const std::vector<std::string> ink = LogoSource();
  // ExpectLogo reads rows 0 to 31, so a picture of another height must stop the test here.
  ASSERT_EQ(ink.size(), 32u);
  const AboutLayout l = ExpectedLayout();
  OpenAboutBox box;
  ASSERT_NE(box.dialog(), nullptr);
  ExpectLogo(CaptureClient(box.dialog()), l.logo, ink);
}

TEST_F(AboutBox, LogoFixtures) {
  const AboutLayout l = ExpectedLayout();
  {
    SCOPED_TRACE("an all-zero logo leaves the background untouched");
    LogoModule fixture(L"zero_logo.dll");
    ASSERT_TRUE(fixture.loaded());
    OpenAboutBox box;
    ASSERT_NE(box.dialog(), nullptr);
    // Thirty-two empty rows mean no ink at all, so the whole rectangle is expected in the
    // background colour.
    ExpectLogo(CaptureClient(box.dialog()), l.logo, std::vector<std::string>(32));
  }
  {
    SCOPED_TRACE("ink in the corners is drawn, ink in columns 134 and 135 is not");
    LogoModule fixture(L"edge_logo.dll");
    ASSERT_TRUE(fixture.loaded());
    OpenAboutBox box;
    ASSERT_NE(box.dialog(), nullptr);
    std::vector<std::string> corners(32, std::string(134, '.'));
    // Columns 0 and 133 of rows 0 and 31 are the outermost pixels that may be drawn, so a picture
    // shifted or cut by one pixel shows up here.
    corners[0][0] = corners[0][133] = corners[31][0] = corners[31][133] = '#';
    ExpectLogo(CaptureClient(box.dialog()), l.logo, corners);
  }
}

TEST_F(AboutBox, LinksShowTheHandCursor) {
  // LoadCursorW returns a shared handle, the same one for repeated loads from a module. That is
  // why the tests can compare it with GetCursor, and why it is not destroyed here.
  HCURSOR hand = LoadCursorW(hMainInstance, MAKEINTRESOURCEW(IDCUR_LINK));
  ASSERT_NE(hand, nullptr);
  ICONINFO info = {};
  // GetIconInfo creates bitmaps that the caller owns, hence the two deletions below.
  ASSERT_TRUE(GetIconInfo(hand, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 22u);
  EXPECT_EQ(info.yHotspot, 19u);
  BITMAP mask = {};
  GetObjectW(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 32);
  // A monochrome cursor has no colour bitmap and keeps its two masks one above the other in a
  // single bitmap, so a cursor 32 pixels high has a mask of 64.
  EXPECT_EQ(mask.bmHeight, info.hbmColor != nullptr ? 32 : 64);
  DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);

  OpenAboutBox box;
  ASSERT_NE(box.dialog(), nullptr);
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  for (int id : {IDC_HOME_PAGE_LINK, IDC_MAIL_LINK}) {
    SCOPED_TRACE(id);
    HWND link = box.control(id);
    // Park the pointer off the box, and let the box take any mouse message
    // still on its way, so that only the message sent here sets the cursor.
    SetCursorPos(0, 0);
    EXPECT_TRUE(PumpUntil([&] {
      POINT now;
      return GetCursorPos(&now) && now.x == 0 && now.y == 0;
    })) << "the pointer parked at 0, 0";
    SendMessageW(box.dialog(), WM_NULL, 0, 0);
    // Starting from the arrow shows that the hand comes from the message sent next and was not
    // left over from the previous link.
    SetCursor(arrow);
    EXPECT_EQ(SendMessageW(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              0);
    EXPECT_EQ(GetCursor(), hand);

    // And with the real pointer: the hand over the link, the arrow beside it.
    POINT beside = {12, 150};
    ClientToScreen(box.dialog(), &beside);
    EXPECT_TRUE(DeliverInput("the pointer beside the links, until the arrow shows", box.dialog(), &beside,
                             [&] { MovePointerTo(beside); }, [&] { return GetCursor() == arrow; }));
    const POINT over = CentreOnScreen(link);
    EXPECT_TRUE(DeliverInput("the pointer over the link, until the hand shows", link, &over,
                             [&] { MovePointerTo(over); }, [&] { return GetCursor() == hand; }));
  }
}

TEST_F(AboutBox, ClickingALinkOpensItsTargetThroughTheShell) {
  // Wine's shell hands web addresses to the programs named by "Browsers" and
  // mail links to those named by "Mailers"; point both at a recorder.
  const std::string recorder = EnvironmentValue("YURAPON_SOURCE_DIR") + "/tests/about/record-shell-request";
  const std::string scr = EnvironmentValue("YURAPON_SCR_UNIX");
  ASSERT_FALSE(scr.empty());
  // The logs lie beside the screen saver, and the process id keeps test programs running at the
  // same time apart. For "/out/a.scr" and process 42 the browser's log is
  // "/out/about-shell-42-browser.log".
  const std::string logs = scr.substr(0, scr.find_last_of('/')) + "/about-shell-" +
                           std::to_string(GetCurrentProcessId());
  const std::string browserLog = logs + "-browser.log", mailerLog = logs + "-mailer.log";
  auto windowsPath = [](const std::string& unix) {
    // Wine maps drive Z: to the root of the host's file system, so "/out/a.log" becomes
    // "Z:\out\a.log". The recorder gets the host's form of the path, and the Windows calls here
    // get this one.
    std::wstring path = L"Z:" + Widen(unix);
    for (wchar_t& ch : path)
      if (ch == L'/') ch = L'\\';
    return path;
  };
  // A log left from an earlier run would satisfy the wait before the link had been clicked.
  DeleteFileW(windowsPath(browserLog).c_str());
  DeleteFileW(windowsPath(mailerLog).c_str());

  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  auto setValue = [key](const wchar_t* name, const std::wstring& value) {
    // The size is in bytes and includes the terminating null: 5 characters make (5 + 1) * 2 = 12
    // bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  };
  // The quotes keep each path a single argument even if it contains spaces.
  setValue(L"Browsers", Widen("\"" + recorder + "\" \"" + browserLog + "\""));
  setValue(L"Mailers", Widen("\"" + recorder + "\" \"" + mailerLog + "\""));

  {
    OpenAboutBox box;
    ASSERT_NE(box.dialog(), nullptr);
    auto recorded = [](const std::wstring& path) {
      const std::string text = ReadBytes(path);
      // The closing newline marks a complete record, so a file that is still being written is not
      // compared too early.
      return !text.empty() && text.back() == '\n';
    };
    EXPECT_TRUE(ClickCentreUntil("a click on the home-page link, until the browser is asked",
                                 box.control(IDC_HOME_PAGE_LINK), [&] { return recorded(windowsPath(browserLog)); }));
    EXPECT_EQ(ReadBytes(windowsPath(browserLog)), "https://www.example.com/yurapon/\n");
    EXPECT_TRUE(ClickCentreUntil("a click on the mail link, until the mailer is asked", box.control(IDC_MAIL_LINK),
                                 [&] { return recorded(windowsPath(mailerLog)); }));
    EXPECT_EQ(ReadBytes(windowsPath(mailerLog)), "mailto:yurapon@example.com\n");
    EXPECT_FALSE(box.finished());
  }
  // The mail link went to the mailer only, the web address to the browser only.
  EXPECT_EQ(ReadBytes(windowsPath(browserLog)), "https://www.example.com/yurapon/\n");

  // These settings belong to the user, not to this process, so they would otherwise stay and send
  // later links to the recorder.
  RegDeleteValueW(key, L"Browsers");
  RegDeleteValueW(key, L"Mailers");
  RegCloseKey(key);
  DeleteFileW(windowsPath(browserLog).c_str());
  DeleteFileW(windowsPath(mailerLog).c_str());
}

TEST_F(AboutBox, EscLeavesTheBoxOpenAndOnlyOkEndsItWithOne) {
  OpenAboutBox box;
  ASSERT_NE(box.dialog(), nullptr);
  SetFocus(box.control(IDOK));

  // Each way of closing that must not close it is followed by something the
  // box does visibly and only after it: input by input, a posted message by
  // a posted message.  The box is still open once that shows, or never was.
  HWND ok = box.control(IDOK), link = box.control(IDC_HOME_PAGE_LINK);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR hand = LoadCursorW(hMainInstance, MAKEINTRESOURCEW(IDCUR_LINK));
  POINT beside = {12, 150};
  ClientToScreen(box.dialog(), &beside);
  const POINT over = CentreOnScreen(link);
  ASSERT_TRUE(DeliverInput("the pointer beside the links, until the arrow shows", box.dialog(), &beside,
                           [&] { MovePointerTo(beside); }, [&] { return GetCursor() == arrow; }));
  ASSERT_TRUE(SendWhenReady("Esc", ok, nullptr, [] { TypeKey(VK_ESCAPE); }));
  // Waiting also ends when the box has finished, so a box closed by Esc is reported by the next
  // check instead of running into the deadline.
  EXPECT_TRUE(DeliverInput("the pointer over the link after Esc, until the hand shows", link, &over,
                           [&] { MovePointerTo(over); }, [&] { return GetCursor() == hand || box.finished(); }));
  EXPECT_FALSE(box.finished()) << "Esc closed the box";

  struct Row { const char* what; UINT message; WPARAM wParam; };
  for (const Row& row : {Row{"IDCANCEL", WM_COMMAND, IDCANCEL}, Row{"WM_CLOSE", WM_CLOSE, 0}}) {
    // Picks the control that does not have the focus, so the wait below cannot succeed before the
    // message has worked: from OK the focus goes to the link, and in the next row back to OK.
    // GetFocus answers for the calling thread's input queue, so the test has to share one with the
    // box's thread.
    HWND focusAfter = GetFocus() == ok ? link : ok;
    PostMessageW(box.dialog(), row.message, row.wParam, 0);
    // Messages posted by one thread to one window arrive in order, so a moved focus proves that
    // the row's message was already taken. TRUE says that wParam is the handle of a control, not a
    // direction.
    PostMessageW(box.dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focusAfter), TRUE);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == focusAfter || box.finished(); }, kInputDeadlineMs))
        << "the focus never moved after " << row.what;
    EXPECT_FALSE(box.finished()) << row.what << " closed the box";
  }
  ASSERT_FALSE(box.finished());
  EXPECT_TRUE(IsWindowVisible(box.dialog()));
  PostMessageW(box.dialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == ok; })) << "the focus never came back to OK";

  // The keyboard does reach the box: Enter presses the default button, OK.
  ASSERT_TRUE(TypeKeyUntil("Enter, until the box ends", box.control(IDOK), VK_RETURN, [&] { return box.finished(); }));
  EXPECT_EQ(box.result(), 1);
}

TEST_F(AboutBox, TheScrShowsIcon105In32And16PixelsOf16Colours) {
  const std::wstring scr = Widen(EnvironmentValue("YURAPON_SCR"));
  ASSERT_FALSE(scr.empty());
  HMODULE module = LoadLibraryExW(scr.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);

  // Explorer shows a program's first icon group.
  std::vector<uintptr_t> groups;
  EnumResourceNamesW(module, MAKEINTRESOURCEW(14), CollectName, reinterpret_cast<LONG_PTR>(&groups));  // RT_GROUP_ICON
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups[0], uintptr_t(IDI_PROGRAM));

#pragma pack(push, 2)
  // Follows the layout in the file, where an entry takes 14 bytes. With the usual alignment it
  // would take 16, and the second entry would be read 2 bytes too late.
  struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
  };
#pragma pack(pop)
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDI_PROGRAM), MAKEINTRESOURCEW(14));
  ASSERT_NE(found, nullptr);
  // The group starts with three WORDs, the last of which is the number of images; the entries
  // follow directly, at group + 3.
  const auto* group = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
  ASSERT_EQ(group[2], 2) << "images in icon 105";
  const auto* entries = reinterpret_cast<const GroupEntry*>(group + 3);
  std::vector<int> sizes;
  for (int i = 0; i < 2; ++i) {
    sizes.push_back(entries[i].width);
    EXPECT_EQ(entries[i].height, entries[i].width);
    EXPECT_EQ(entries[i].colours, 16);
    EXPECT_EQ(entries[i].bitCount, 4);
  }
  // The images may be stored in either order, so the sizes are sorted before they are compared.
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 32}));

  HICON large = nullptr, small = nullptr;
  // Asks the shell for the first icon in both sizes, which checks that the file works as an icon
  // source and not only that its resources look right. The icons returned belong to the caller and
  // are destroyed below.
  EXPECT_GT(ExtractIconExW(scr.c_str(), 0, &large, &small, 1), 0u);
  EXPECT_NE(large, nullptr);
  EXPECT_NE(small, nullptr);
  if (large != nullptr) DestroyIcon(large);
  if (small != nullptr) DestroyIcon(small);
  FreeLibrary(module);
}
