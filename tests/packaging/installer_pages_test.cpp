#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dpi/dpi_session.h"
#include "packaging/installer_support.h"
#include "support/files.h"
#include "support/message_pump.h"
#include "support/saver_process.h"
#include "support/test_window.h"

// The installer and the uninstaller as a user clicks through them, with
// the screen-saver settings showing the preview of the saver they replace
// or remove: what each page says, the finish page's "make current" check box, and what is on
// the disk and in the registry afterwards.

using namespace installer;

namespace {

// How long a page may take to show what the test waits for.
constexpr DWORD kPageDeadlineMs = 60000;
// How long a click may take to show its effect before it is sent again.
constexpr DWORD kClickEffectMs = 2000;

struct Control {
  HWND window;
  int id;
  std::wstring className;
  std::wstring text;
  LONG style;
};

// GetWindowText reads only the caption of another process's window; an
// edit control keeps its text itself.
std::wstring TextOf(HWND window) {
  wchar_t text[512] = L"";
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length);
  return text;
}

BOOL CALLBACK CollectControl(HWND window, LPARAM context) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  const std::wstring text = TextOf(window);
  reinterpret_cast<std::vector<Control>*>(context)->push_back(
      {window, GetDlgCtrlID(window), name, text, GetWindowLongW(window, GWL_STYLE)});
  return TRUE;
}

// Every control on the wizard's window and on its current page.
std::vector<Control> Controls(HWND wizard) {
  std::vector<Control> controls;
  EnumChildWindows(wizard, CollectControl, reinterpret_cast<LPARAM>(&controls));
  return controls;
}

std::wstring AllTexts(HWND wizard) {
  std::wstring texts;
  for (const Control& c : Controls(wizard)) {
    if (IsWindowVisible(c.window)) texts += c.text + L"\n";
  }
  return texts;
}

struct WizardSearch {
  std::wstring caption;
  DWORD process;  // 0: any
  HWND found;
};

BOOL CALLBACK FindWizard(HWND window, LPARAM context) {
  WizardSearch& search = *reinterpret_cast<WizardSearch*>(context);
  wchar_t caption[256] = L"";
  GetWindowTextW(window, caption, 256);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (IsWindowVisible(window) && std::wstring(caption).rfind(search.caption, 0) == 0 &&
      (search.process == 0 || owner == search.process) &&
      GetDlgItem(window, IDOK) != nullptr) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// The shown wizard window whose caption begins with `caption` (of
// `process`, unless 0).  The
// wizard of a run that has just ended may still be listed for a moment.
HWND WaitForWizard(const std::wstring& caption, DWORD process = 0) {
  WizardSearch search{caption, process, nullptr};
  PumpUntil(
      [&] {
        EnumWindows(FindWizard, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      kPageDeadlineMs);
  return search.found;
}

BOOL CALLBACK AddCaption(HWND window, LPARAM context) {
  wchar_t caption[256] = L"";
  if (IsWindowVisible(window) && GetWindowTextW(window, caption, 256) > 0) {
    *reinterpret_cast<std::wstring*>(context) += L"\"" + std::wstring(caption) + L"\" ";
  }
  return TRUE;
}

// The captions of every shown window, for a failure's message.
std::wstring ShownCaptions() {
  std::wstring captions;
  EnumWindows(AddCaption, reinterpret_cast<LPARAM>(&captions));
  return captions;
}

HWND Button(HWND wizard, int id) { return GetDlgItem(wizard, id); }

bool CanTake(HWND control) { return control != nullptr && IsWindowVisible(control) && IsWindowEnabled(control); }

// The installer tool's own name, which its pages show by default.
bool ShowsToolBranding(const std::wstring& texts) { return texts.find(L"Nullsoft") != std::wstring::npos; }

// The page the wizard shows: its visible inner dialog, a new window for
// each page; null between two pages.
HWND CurrentPage(HWND wizard) {
  for (const Control& c : Controls(wizard)) {
    if (c.className == L"#32770" && GetParent(c.window) == wizard && IsWindowVisible(c.window)) return c.window;
  }
  return nullptr;
}

// Clicks the wizard's Next (Install, Finish) button on the page it shows
// now (the first one shown, if none is), again while that page stays (a
// click may come too early to count), until `done` holds.  A page that
// comes after it is never clicked: on a busy machine the next page may
// show its button before what the caller waits for (the finish page's
// Finish before its check box), and a click there would end the wizard.
// `branded` tells whether any page on the way showed the installer tool's
// name.
// `look` sees every state of the pages on the way.
bool ClickNextUntil(HWND wizard, const std::function<bool()>& done, bool* branded = nullptr,
                    const std::function<void()>& look = nullptr) {
  DWORD lastClick = GetTickCount() - kClickEffectMs;
  HWND page = nullptr;
  return PumpUntil(
      [&] {
        if (look) look();
        if (branded != nullptr && ShowsToolBranding(AllTexts(wizard))) *branded = true;
        if (done()) return true;
        const HWND shown = CurrentPage(wizard);
        if (page == nullptr) page = shown;
        HWND next = Button(wizard, IDOK);
        if (shown != nullptr && shown == page && CanTake(next) && GetTickCount() - lastClick >= kClickEffectMs) {
          // The button takes clicks while the page behind it is still being
          // made: the wizard's thread answers only once it has made it, and
          // the page may be the one waited for.
          DWORD_PTR ignored = 0;
          if (!SendMessageTimeoutW(wizard, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored)) return false;
          if (look) look();
          if (done()) return true;
          if (CurrentPage(wizard) != page) return false;
          PostMessageW(next, BM_CLICK, 0, 0);
          lastClick = GetTickCount();
        }
        return false;
      },
      kPageDeadlineMs);
}

HWND VisibleCheckBox(HWND wizard) {
  for (const Control& c : Controls(wizard)) {
    const LONG type = c.style & BS_TYPEMASK;
    if (c.className == L"Button" && IsWindowVisible(c.window) && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX))
      return c.window;
  }
  return nullptr;
}

HWND VisibleEdit(HWND wizard, int id) {
  for (const Control& c : Controls(wizard)) {
    if (c.className == L"Edit" && c.id == id && IsWindowVisible(c.window)) return c.window;
  }
  return nullptr;
}

// Ends a wizard that a failed step left open, so that nothing of this test
// outlives it.
class EndsAtScopeExit {
 public:
  explicit EndsAtScopeExit(HANDLE process) : process_(process) {}
  ~EndsAtScopeExit() {
    if (process_ == nullptr) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
    CloseHandle(process_);
  }
  EndsAtScopeExit(const EndsAtScopeExit&) = delete;
  EndsAtScopeExit& operator=(const EndsAtScopeExit&) = delete;
  HANDLE get() const { return process_; }

 private:
  HANDLE process_;
};

bool Japanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

// What the pages show that a user cannot read: a text cut by its
// control's edges, or one in another language than the page's.
class PageTexts {
 public:
  explicit PageTexts(int dpi) : dpi_(dpi) {}

  // Looks at every text the wizard shows now.
  void Check(HWND wizard) {
    for (const Control& c : Controls(wizard)) {
      if (!IsWindowVisible(c.window)) continue;
      if (c.className == L"SysListView32") {
        for (const std::wstring& line : ListViewTexts(c.window)) CheckLanguage(line, "a line of the details");
        continue;
      }
      // A picture's resource number, not a text.
      if (c.text.empty() || c.text[0] == 0xFFFF || !HasLetters(c.text)) continue;
      CheckLanguage(c.text, Utf8(c.className));
      CheckFit(c);
    }
  }

  const std::set<std::string>& problems() const { return problems_; }

 private:
  static bool HasLetters(const std::wstring& text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t ch) { return IsCharAlphaW(ch); });
  }
  // Kana, kanji and their full- and half-width forms.
  static bool IsJapanese(wchar_t ch) { return (ch >= 0x3000 && ch <= 0x9FFF) || (ch >= 0xFF00 && ch <= 0xFFEF); }

  void CheckLanguage(const std::wstring& text, const std::string& what) {
    std::wstring rest = text;
    for (size_t at; (at = rest.find(L"ゆらぽん")) != std::wstring::npos;) rest.erase(at, 4);
    const bool anyJapanese = std::any_of(rest.begin(), rest.end(), IsJapanese);
    if (Japanese() && !anyJapanese && std::count_if(rest.begin(), rest.end(), IsCharAlphaW) > 0 &&
        rest.find(L":\\") == std::wstring::npos) {
      problems_.insert("not in Japanese, " + what + ": \"" + Utf8(text) + "\"");
    }
    if (!Japanese() && anyJapanese) problems_.insert("not in English, " + what + ": \"" + Utf8(text) + "\"");
  }

  // The text laid out as the control lays it out, in the control's font,
  // against the control's client area.
  void CheckFit(const Control& c) {
    const LOGFONTW logFont = FontOf(c);
    RECT client;
    GetClientRect(c.window, &client);
    const LONG style = c.style;
    UINT flags = DT_CALCRECT | DT_EXPANDTABS;
    int room = client.right;  // for the text across
    bool wraps = false;
    if (c.className == L"Static") {
      const LONG type = style & SS_TYPEMASK;
      if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
        wraps = true;
      } else if (type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE) {
        return;  // a picture
      }
      if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
    } else if (c.className == L"Button") {
      const LONG type = style & BS_TYPEMASK;
      if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
          type == BS_3STATE || type == BS_AUTO3STATE) {
        room -= MulDiv(13, dpi_, 96) + MulDiv(4, dpi_, 96);  // the box and the gap after it
      } else {
        room -= 2 * MulDiv(3, dpi_, 96);  // the button's edges
      }
      wraps = (style & BS_MULTILINE) != 0;
    } else if (c.className == L"Edit") {
      if (style & ES_MULTILINE) return;
      flags |= DT_NOPREFIX;
      room -= 2 * MulDiv(2, dpi_, 96);  // the margins
    } else {
      return;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT made = CreateFontIndirectW(&logFont);
    HGDIOBJ old = SelectObject(dc, made);
    RECT needed = {0, 0, std::max(room, 1), 0};
    DrawTextW(dc, c.text.c_str(), static_cast<int>(c.text.size()), &needed,
              flags | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    DeleteObject(made);
    DeleteDC(dc);
    if (needed.right > room || (wraps && needed.bottom > client.bottom) ||
        (!wraps && needed.bottom > client.bottom + 1)) {
      problems_.insert("cut at " + std::to_string(dpi_) + " DPI: \"" + Utf8(c.text) + "\" needs " +
                       std::to_string(needed.right) + "x" + std::to_string(needed.bottom) + " in " +
                       std::to_string(room) + "x" + std::to_string(client.bottom) + " (" + Utf8(logFont.lfFaceName) +
                       " " + std::to_string(logFont.lfHeight) + ")");
    }
  }

  // A font belongs to the process that made it, so the installer's cannot
  // be read from here; which of the wizard's fonts a control has is told
  // by its handle.  Each page's language names the dialogs' font and size
  // (ＭＳ Ｐゴシック 9 for Japanese, the system's dialog font of 8 points
  // for English); the wizard's header shows it bold, and the titles of the
  // first and last pages bold at 12 points.
  LOGFONTW FontOf(const Control& c) const {
    LOGFONTW font = {};
    wcscpy(font.lfFaceName, Japanese() ? L"ＭＳ Ｐゴシック" : L"MS Shell Dlg");
    font.lfCharSet = DEFAULT_CHARSET;
    int points = Japanese() ? 9 : 8;
    HWND wizard = GetAncestor(c.window, GA_ROOT);
    const LRESULT own = SendMessageW(c.window, WM_GETFONT, 0, 0);
    if (own != SendMessageW(wizard, WM_GETFONT, 0, 0)) {
      font.lfWeight = FW_BOLD;
      if (GetParent(c.window) != wizard) points = 12;
    }
    font.lfHeight = -MulDiv(points, dpi_, 72);
    return font;
  }

  // The lines of the details list of the progress page, which the
  // installer's process holds: read through memory lent in that process.
  // The installer is a 32-bit program, so the item is laid out as there.
  static std::vector<std::wstring> ListViewTexts(HWND list) {
    std::vector<std::wstring> lines;
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count)) return lines;
    DWORD process = 0;
    GetWindowThreadProcessId(list, &process);
    HANDLE installer = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (installer == nullptr) return lines;
    struct Item32 {
      uint32_t mask, item, subItem, state, stateMask, text, textMax, image, lParam, indent, groupId, columns,
          puColumns, piColFmt, group;
    };
    constexpr uint32_t kChars = 512;
    void* lent = VirtualAllocEx(installer, nullptr, sizeof(Item32) + kChars * sizeof(wchar_t), MEM_COMMIT,
                                PAGE_READWRITE);
    if (lent != nullptr && reinterpret_cast<uintptr_t>(lent) <= UINT32_MAX) {
      const uint32_t at = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lent));
      for (DWORD_PTR i = 0; i < count; ++i) {
        Item32 item = {};
        item.text = at + sizeof(Item32);
        item.textMax = kChars;
        wchar_t text[kChars] = L"";
        DWORD_PTR length = 0;
        if (WriteProcessMemory(installer, lent, &item, sizeof item, nullptr) &&
            SendMessageTimeoutW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(lent), SMTO_ABORTIFHUNG, 2000,
                                &length) &&
            ReadProcessMemory(installer, static_cast<char*>(lent) + sizeof(Item32), text, sizeof text - 2, nullptr)) {
          lines.push_back(text);
        }
      }
    }
    if (lent != nullptr) VirtualFreeEx(installer, lent, 0, MEM_RELEASE);
    CloseHandle(installer);
    return lines;
  }

  int dpi_;
  std::set<std::string> problems_;
};

bool MentionsRestart(const std::wstring& texts) {
  return texts.find(Japanese() ? L"再起動" : L"restart") != std::wstring::npos;
}

}  // namespace

// One upgrade and uninstall at `dpi`; `texts` looks at every page on the way.
static void UpgradeAndUninstallByHand(PageTexts& texts) {
  const std::string newSaver = NewSaverBytes();
  ASSERT_FALSE(newSaver.empty());
  const std::wstring setup = SetupProgram();
  if (!UninstallerPath().empty()) UninstallFromCopy();
  ASSERT_EQ(RunToEnd(setup, L"/S"), 0u) << "the first, silent install";
  // An older version, as far as the installer can tell, in use by the
  // screen-saver settings' preview; screen saving is off.
  ASSERT_TRUE(WriteBytes(SaverPath(), newSaver + "an older version"));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, SPIF_UPDATEINIFILE));
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETSCREENSAVETIMEOUT, 540, nullptr, SPIF_UPDATEINIFILE));
  HWND settings = MakeTestWindow(L"YuraponPagesTestSettings", GRAY_BRUSH, 0, 600, 100, 152, 112);
  _putenv(("YURAPON_SCR=" + Utf8(SaverPath())).c_str());
  auto preview = std::make_unique<SaverProcess>(L"/p " + std::to_wstring(reinterpret_cast<uintptr_t>(settings)));
  ASSERT_NE(preview->WaitForWindow(30000, settings), nullptr) << "the old saver's preview did not show";

  const EndsAtScopeExit installerProcess(Start(setup, L""));
  HANDLE installer = installerProcess.get();
  ASSERT_NE(installer, nullptr) << "could not start " << Utf8(setup);
  HWND wizard = WaitForWizard(Japanese() ? L"ゆらぽん セットアップ" : L"ゆらぽん Setup", GetProcessId(installer));
  ASSERT_NE(wizard, nullptr) << "no installer window within " << kPageDeadlineMs / 1000 << " s";
  ASSERT_TRUE(PumpUntil([&] { return CanTake(Button(wizard, IDOK)); }, kPageDeadlineMs)) << "the welcome page did not get ready";
  EXPECT_FALSE(ShowsToolBranding(AllTexts(wizard))) << "the welcome page shows:\n" << Utf8(AllTexts(wizard));
  texts.Check(wizard);

  bool branded = false;
  const bool finished = ClickNextUntil(
      wizard, [&] { return VisibleCheckBox(wizard) != nullptr; }, &branded, [&] { texts.Check(wizard); });
  EXPECT_FALSE(branded) << "a page showed the installer tool's name";
  if (!finished) {
    DWORD code = 0;
    GetExitCodeProcess(installer, &code);
    FAIL() << "the finish page's check box did not show; the pages show:\n"
           << Utf8(AllTexts(wizard)) << "\nthe installer's exit code: " << code << "; shown: " << Utf8(ShownCaptions());
  }
  HWND makeCurrent = VisibleCheckBox(wizard);
  EXPECT_EQ(TextOf(makeCurrent), Japanese() ? L"ゆらぽんを現在のスクリーン セーバーにする"
                                            : L"Make ゆらぽん the current screen saver");
  const std::wstring finishTexts = AllTexts(wizard);
  EXPECT_FALSE(ShowsToolBranding(finishTexts)) << "the finish page shows:\n" << Utf8(finishTexts);
  EXPECT_TRUE(MentionsRestart(finishTexts)) << "the finish page does not say that the old saver goes at restart:\n"
                                            << Utf8(finishTexts);
  texts.Check(wizard);
  DWORD lastClick = GetTickCount() - kClickEffectMs;
  EXPECT_TRUE(PumpUntil(
      [&] {
        if (SendMessageW(makeCurrent, BM_GETCHECK, 0, 0) == BST_CHECKED) return true;
        if (CanTake(makeCurrent) && GetTickCount() - lastClick >= kClickEffectMs) {
          PostMessageW(makeCurrent, BM_CLICK, 0, 0);
          lastClick = GetTickCount();
        }
        return false;
      },
      kPageDeadlineMs))
      << "the check box did not take the click";
  ASSERT_TRUE(ClickNextUntil(wizard, [&] { return WaitForSingleObject(installer, 0) == WAIT_OBJECT_0; }))
      << "the installer did not end at Finish";
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(installer, &code);
  EXPECT_EQ(code, 3010u) << "the exit code of an install that leaves the old saver for the restart";
  EXPECT_TRUE(preview->Running()) << "the preview ended, so the saver's file was not in use";
  EXPECT_TRUE(ReadBytes(SaverPath()) == newSaver) << Utf8(SaverPath()) << " is not the new saver";
  EXPECT_EQ(Lower(StringValue(HKEY_CURRENT_USER, installer::kDesktopKey, L"SCRNSAVE.EXE")), Lower(SaverPath()));
  EXPECT_EQ(StringValue(HKEY_CURRENT_USER, installer::kDesktopKey, L"ScreenSaveActive"), L"1");
  EXPECT_EQ(StringValue(HKEY_CURRENT_USER, installer::kDesktopKey, L"ScreenSaveTimeOut"), L"540");

  // The uninstaller, from Apps, while the settings show the new saver's
  // preview (the old one runs on from where it was moved to).
  preview.reset();
  preview = std::make_unique<SaverProcess>(L"/p " + std::to_wstring(reinterpret_cast<uintptr_t>(settings)));
  ASSERT_NE(preview->WaitForWindow(30000, settings), nullptr) << "the new saver's preview did not show";
  const std::wstring uninstaller = UninstallerPath();
  ASSERT_FALSE(uninstaller.empty());
  HANDLE original = Start(uninstaller, L"");
  ASSERT_NE(original, nullptr);
  CloseHandle(original);
  HWND unwizard = WaitForWizard(Japanese() ? L"ゆらぽん アンインストール" : L"ゆらぽん Uninstall");
  ASSERT_NE(unwizard, nullptr) << "no uninstaller window within " << kPageDeadlineMs / 1000 << " s; shown: "
                               << Utf8(ShownCaptions());
  ASSERT_TRUE(PumpUntil([&] { return CanTake(Button(unwizard, IDOK)); }, kPageDeadlineMs))
      << "the confirmation page did not get ready";
  DWORD unprocess = 0;
  GetWindowThreadProcessId(unwizard, &unprocess);
  const EndsAtScopeExit copyProcess(
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, unprocess));
  HANDLE copy = copyProcess.get();
  HWND location = nullptr;
  std::wstring shown;
  EXPECT_TRUE(PumpUntil(
      [&] {
        location = VisibleEdit(unwizard, 1000);
        return location != nullptr && !(shown = TextOf(location)).empty();
      },
      kPageDeadlineMs))
      << "the confirmation page shows no location:\n" << Utf8(AllTexts(unwizard));
  EXPECT_EQ(Lower(shown), Lower(SaverPath())) << "the confirmation page names another place";
  EXPECT_FALSE(ShowsToolBranding(AllTexts(unwizard))) << "the confirmation page shows:\n" << Utf8(AllTexts(unwizard));
  texts.Check(unwizard);
  // Uninstall, then Close once the work is done.
  ASSERT_TRUE(ClickNextUntil(
      unwizard,
      [&] {
        return copy == nullptr || WaitForSingleObject(copy, 0) == WAIT_OBJECT_0 ||
               (!Exists(uninstaller) && MentionsRestart(AllTexts(unwizard)));
      },
      nullptr, [&] { texts.Check(unwizard); }))
      << "the uninstaller did not finish; its page shows:\n" << Utf8(AllTexts(unwizard));
  EXPECT_TRUE(MentionsRestart(AllTexts(unwizard))) << "the last page does not say that the saver goes at restart:\n"
                                                  << Utf8(AllTexts(unwizard));
  texts.Check(unwizard);
  ASSERT_TRUE(ClickNextUntil(unwizard, [&] { return copy == nullptr || WaitForSingleObject(copy, 0) == WAIT_OBJECT_0; }))
      << "the uninstaller did not end at Close";
  EXPECT_TRUE(preview->Running()) << "the preview ended, so the saver's file was not in use";
  EXPECT_FALSE(Exists(SaverPath())) << "the uninstaller left " << Utf8(SaverPath());
  EXPECT_TRUE(UninstallerPath().empty()) << "the uninstall entry stayed";

  preview.reset();
  DestroyWindow(settings);
  Restart();
  DeleteValue(HKEY_CURRENT_USER, installer::kDesktopKey, L"SCRNSAVE.EXE");
}

// The pages at 96 to 192 DPI: every text whole in its control and in the
// page's language.
TEST(InstallerPages, UpgradeAndUninstallByHandWhileThePreviewRuns) {
  for (int dpi : {96, 144, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " DPI");
    // The installer and the uninstaller read the DPI as they start.
    LogPixelsOverride override(static_cast<DWORD>(dpi));
    PageTexts texts(dpi);
    UpgradeAndUninstallByHand(texts);
    if (HasFatalFailure()) return;
    std::string problems;
    for (const std::string& problem : texts.problems()) problems += "  " + problem + "\n";
    EXPECT_TRUE(texts.problems().empty()) << "what the pages show:\n" << problems;
  }
}
