// The settings dialog when the file cannot be read or written: it says so
// in one message of its own, keeps what was typed, and never lets OK put a
// default in place of a value the user did not change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "settings/settings_store_steps.h"
#include "settings_dialog_harness.h"
#include "support/dialog_controls.h"
#include "support/files.h"
#include "support/message_pump.h"
#include "support/settings_files.h"

namespace {

std::string FileOf(int lineCount, int fineness, int drift, int tail, int change) {
  return Cp932("[ゆらぽん]\r\n線の数=" + std::to_string(lineCount) + "\r\n細かさ=" + std::to_string(fineness) +
               "\r\n先頭色=" + std::to_string(drift) + "\r\n最後尾色=" + std::to_string(tail) +
               "\r\n変化量=" + std::to_string(change) + "\r\n") +
         LaterSettingsLines(Settings{lineCount, fineness, drift, tail, change});
}

const std::string kStored = FileOf(321, 2345, 0, 0, 17);

// The text of a message box: its static control has the id 0xFFFF.
std::wstring MessageText(HWND box) {
  wchar_t text[2048] = L"";
  GetDlgItemTextW(box, 0xFFFF, text, 2048);
  return text;
}

bool Says(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

void CloseMessage(HWND box) {
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(PumpUntil([box] { return !IsWindow(box); }, 10000)) << "the message did not close";
}

// Posted: the click opens a message box and returns only when it closes.
void PostOk(HWND dialog) { PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); }

class SettingsDialogStore : public SettingsDialog {
 protected:
  void SetUp() override {
    SettingsDialog::SetUp();
    CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  }
  void TearDown() override {
    settingsStoreSteps = SystemStoreSteps();
    Release();
    SetFileAttributesW(SettingsWritePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryW(SettingsWritePath().c_str());
    SettingsDialog::TearDown();
  }

 public:
  // Holds the file open as another program would.
  void Hold(DWORD share) {
    held_ = CreateFileW(SettingsWritePath().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held_, INVALID_HANDLE_VALUE) << "could not hold the file open: " << GetLastError();
  }
  void Release() {
    if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
    held_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE held_ = INVALID_HANDLE_VALUE;
};

HANDLE WINAPI DeniedOpen(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  SetLastError(ERROR_ACCESS_DENIED);
  return INVALID_HANDLE_VALUE;
}

BOOL WINAPI DiskFullWrite(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
  *written = 0;
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

}  // namespace

TEST_F(SettingsDialogStore, AFileThatCannotBeReadIsSaidAndOkStoresOnlyWhatTheUserChanged) {
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), kStored));
  Hold(0);  // no read sharing
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  HWND box = run.WaitForDialog(OwnedBy(dialog));
  ASSERT_NE(box, nullptr) << "nothing said that the file could not be read";
  const std::wstring said = MessageText(box);
  EXPECT_TRUE(Says(said, L"設定ファイルを読めませんでした")) << Utf8(said);
  EXPECT_TRUE(Says(said, L"変更した項目だけを保存します")) << Utf8(said);
  CloseMessage(box);
  EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"150") << "the defaults are shown";
  FillBox(dialog, IDC_LINE_COUNT_EDIT, L"500");
  MoveFocusOn(dialog);

  // Still held at OK: nothing can be stored, and the dialog says so.
  PostOk(dialog);
  box = run.WaitForDialog(OwnedBy(dialog));
  ASSERT_NE(box, nullptr) << "an OK that stored nothing said nothing";
  EXPECT_TRUE(Says(MessageText(box), L"設定を保存できませんでした")) << Utf8(MessageText(box));
  CloseMessage(box);
  EXPECT_FALSE(run.finished()) << "the dialog closed";
  EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"500");
  Release();
  EXPECT_EQ(ReadBytes(SettingsWritePath()), kStored);

  // Free again: only 線の数 changes; the other four keep the file's values.
  PostOk(dialog);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(run.result(), IDOK);
  EXPECT_EQ(ReadBytes(SettingsWritePath()), FileOf(500, 2345, 0, 0, 17));
}

TEST_F(SettingsDialogStore, AFailedSaveKeepsTheDialogOpenWithTheTypedValuesAndSaysWhy) {
  struct Row {
    const char* what;
    void (*cause)(SettingsDialogStore&);
    void (*undo)(SettingsDialogStore&);
    const wchar_t* reason;
    bool cancel;  // else stored once the cause is gone
    bool saidAtOpen;  // the dialog could not read it either
  };
  const Row rows[] = {
      {"a read-only file",
       [](SettingsDialogStore&) { SetFileAttributesW(SettingsWritePath().c_str(), FILE_ATTRIBUTE_READONLY); },
       [](SettingsDialogStore&) { SetFileAttributesW(SettingsWritePath().c_str(), FILE_ATTRIBUTE_NORMAL); },
       L"読み取り専用", false, false},
      {"a folder in the file's place",
       [](SettingsDialogStore&) {
         DeleteFileW(SettingsWritePath().c_str());
         CreateDirectoryW(SettingsWritePath().c_str(), nullptr);
       },
       [](SettingsDialogStore&) { RemoveDirectoryW(SettingsWritePath().c_str()); }, L"フォルダー", true, true},
      {"the file held open by another program", [](SettingsDialogStore& test) { test.Hold(FILE_SHARE_READ); },
       [](SettingsDialogStore& test) { test.Release(); }, L"ほかのプログラム", false, false},
      {"a folder that may not be written in", [](SettingsDialogStore&) { settingsStoreSteps.open = DeniedOpen; },
       [](SettingsDialogStore&) { settingsStoreSteps = SystemStoreSteps(); }, L"フォルダーに書き込めません", false,
       false},
      {"a full disk", [](SettingsDialogStore&) { settingsStoreSteps.write = DiskFullWrite; },
       [](SettingsDialogStore&) { settingsStoreSteps = SystemStoreSteps(); }, L"ディスクの空きが足りません", true,
       false},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(WriteBytes(SettingsWritePath(), kStored)) << row.what;
    row.cause(*this);
    const std::string before = ReadBytes(SettingsWritePath());
    ModalDialogRun run(RunSettingsDialog);
    HWND dialog = WaitForSettingsDialog(run);
    ASSERT_NE(dialog, nullptr) << row.what;
    if (row.saidAtOpen) {
      HWND opening = run.WaitForDialog(OwnedBy(dialog));
      ASSERT_NE(opening, nullptr) << row.what << ": nothing said that the file could not be read";
      EXPECT_TRUE(Says(MessageText(opening), row.reason)) << row.what << ": " << Utf8(MessageText(opening));
      CloseMessage(opening);
    }
    FillBox(dialog, IDC_LINE_COUNT_EDIT, L"500");
    MoveFocusOn(dialog);
    PostOk(dialog);
    HWND box = run.WaitForDialog(OwnedBy(dialog));
    ASSERT_NE(box, nullptr) << row.what << ": a failed save said nothing";
    const std::wstring said = MessageText(box);
    EXPECT_TRUE(Says(said, L"設定を保存できませんでした")) << row.what << ": " << Utf8(said);
    EXPECT_TRUE(Says(said, row.reason)) << row.what << ": " << Utf8(said);
    CloseMessage(box);
    EXPECT_FALSE(run.finished()) << row.what << ": the dialog closed";
    EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"500") << row.what;
    EXPECT_EQ(ReadBytes(SettingsWritePath()), before) << row.what;
    EXPECT_TRUE(LeftBeside().empty()) << row.what << ": something was left beside the file";
    row.undo(*this);
    if (row.cancel) {
      ClickButton(dialog, IDCANCEL);
      ASSERT_TRUE(run.WaitForEnd()) << row.what;
      EXPECT_EQ(run.result(), IDCANCEL) << row.what;
      EXPECT_EQ(ReadBytes(SettingsWritePath()), before) << row.what;
    } else {
      PostOk(dialog);
      ASSERT_TRUE(run.WaitForEnd()) << row.what << ": the second OK did not close the dialog";
      EXPECT_EQ(run.result(), IDOK) << row.what;
      EXPECT_EQ(ReadBytes(SettingsWritePath()), FileOf(500, 2345, 0, 0, 17)) << row.what;
    }
    EXPECT_TRUE(LeftBeside().empty()) << row.what << ": something was left beside the file";
  }
}
