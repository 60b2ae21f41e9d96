#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
  std::wstring captionStart;
  HWND found;
};

BOOL CALLBACK FindWizard(HWND window, LPARAM context) {
  WizardSearch& search = *reinterpret_cast<WizardSearch*>(context);
  wchar_t caption[256] = L"";
  GetWindowTextW(window, caption, 256);
  if (IsWindowVisible(window) && std::wstring(caption).rfind(search.captionStart, 0) == 0) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// The shown wizard window whose caption begins with the product's name.
HWND WaitForWizard() {
  WizardSearch search{L"ゆらぽん", nullptr};
  PumpUntil(
      [&] {
        EnumWindows(FindWizard, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      kPageDeadlineMs);
  return search.found;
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
bool ClickNextUntil(HWND wizard, const std::function<bool()>& done, bool* branded = nullptr) {
  DWORD lastClick = GetTickCount() - kClickEffectMs;
  HWND page = nullptr;
  return PumpUntil(
      [&] {
        if (branded != nullptr && ShowsToolBranding(AllTexts(wizard))) *branded = true;
        if (done()) return true;
        const HWND shown = CurrentPage(wizard);
        if (page == nullptr) page = shown;
        HWND next = Button(wizard, IDOK);
        if (shown != nullptr && shown == page && CanTake(next) && GetTickCount() - lastClick >= kClickEffectMs) {
          PostMessageW(next, BM_CLICK, 0, 0);
          lastClick = GetTickCount();
        }
        return false;
      },
      kPageDeadlineMs);
}

// What an installer that is no longer there ended with, for a failure's
// message.
std::string Ending(HANDLE process) {
  if (process == nullptr) return "";
  if (WaitForSingleObject(process, 0) != WAIT_OBJECT_0) return "it still runs";
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return "it has ended with exit code " + std::to_string(code);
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

bool MentionsRestart(const std::wstring& texts) {
  return texts.find(Japanese() ? L"再起動" : L"restart") != std::wstring::npos;
}

}  // namespace

TEST(InstallerPages, UpgradeAndUninstallByHandWhileThePreviewRuns) {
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
  HWND wizard = WaitForWizard();
  ASSERT_NE(wizard, nullptr) << "no installer window within " << kPageDeadlineMs / 1000 << " s";
  ASSERT_TRUE(PumpUntil([&] { return CanTake(Button(wizard, IDOK)); }, kPageDeadlineMs)) << "the welcome page did not get ready";
  EXPECT_FALSE(ShowsToolBranding(AllTexts(wizard))) << "the welcome page shows:\n" << Utf8(AllTexts(wizard));

  bool branded = false;
  const bool finished = ClickNextUntil(wizard, [&] { return VisibleCheckBox(wizard) != nullptr; }, &branded);
  EXPECT_FALSE(branded) << "a page showed the installer tool's name";
  ASSERT_TRUE(finished) << "the finish page's check box did not show (" << Ending(installer) << "); the pages show:\n"
                        << Utf8(AllTexts(wizard));
  HWND makeCurrent = VisibleCheckBox(wizard);
  EXPECT_EQ(TextOf(makeCurrent), Japanese() ? L"ゆらぽんを現在のスクリーン セーバーにする"
                                            : L"Make ゆらぽん the current screen saver");
  const std::wstring finishTexts = AllTexts(wizard);
  EXPECT_FALSE(ShowsToolBranding(finishTexts)) << "the finish page shows:\n" << Utf8(finishTexts);
  EXPECT_TRUE(MentionsRestart(finishTexts)) << "the finish page does not say that the old saver goes at restart:\n"
                                            << Utf8(finishTexts);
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
  EXPECT_EQ(Lower(StringValue(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE")), Lower(SaverPath()));
  EXPECT_EQ(StringValue(HKEY_CURRENT_USER, kDesktopKey, L"ScreenSaveActive"), L"1");
  EXPECT_EQ(StringValue(HKEY_CURRENT_USER, kDesktopKey, L"ScreenSaveTimeOut"), L"540");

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
  HWND unwizard = WaitForWizard();
  ASSERT_NE(unwizard, nullptr) << "no uninstaller window within " << kPageDeadlineMs / 1000 << " s";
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
  // Uninstall, then Close once the work is done.
  ASSERT_TRUE(ClickNextUntil(unwizard, [&] { return copy == nullptr || WaitForSingleObject(copy, 0) == WAIT_OBJECT_0 ||
                                                    (!Exists(uninstaller) && MentionsRestart(AllTexts(unwizard))); }))
      << "the uninstaller did not finish; its page shows:\n" << Utf8(AllTexts(unwizard));
  EXPECT_TRUE(MentionsRestart(AllTexts(unwizard))) << "the last page does not say that the saver goes at restart:\n"
                                                  << Utf8(AllTexts(unwizard));
  ASSERT_TRUE(ClickNextUntil(unwizard, [&] { return copy == nullptr || WaitForSingleObject(copy, 0) == WAIT_OBJECT_0; }))
      << "the uninstaller did not end at Close";
  EXPECT_TRUE(preview->Running()) << "the preview ended, so the saver's file was not in use";
  EXPECT_FALSE(Exists(SaverPath())) << "the uninstaller left " << Utf8(SaverPath());
  EXPECT_TRUE(UninstallerPath().empty()) << "the uninstall entry stayed";

  preview.reset();
  DestroyWindow(settings);
  Restart();
  DeleteValue(HKEY_CURRENT_USER, kDesktopKey, L"SCRNSAVE.EXE");
}
