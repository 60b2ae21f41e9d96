#include "settings_window/settings_opening.h"

#include <cerrno>

#include "settings/ini_file.h"
#include "settings/settings_file_posix.h"

namespace {

const char* const kFolderInTheWay = "設定ファイルと同じ名前のフォルダーがあります。";

// The cause in words a user can act on; the system's own number where there
// are none.
std::string Reason(const FileStoreResult& result) {
  switch (result.failed) {
    case FileStoreStep::Read: return "設定ファイルを読めません。";
    case FileStoreStep::ReadOnly: return "設定ファイルが読み取り専用になっています。";
    case FileStoreStep::IsFolder: return kFolderInTheWay;
    case FileStoreStep::Folder: return "設定ファイルのフォルダーを作れません。";
    default: break;
  }
  switch (result.error) {
    case ENOSPC:
    case EDQUOT: return "ディスクの空きが足りません。";
    case EACCES:
    case EPERM:
    case EROFS: return "設定ファイルのフォルダーに書き込めません。";
    default: return "エラー " + std::to_string(result.error) + " が起きました。";
  }
}

}  // namespace

std::string StoreFailureMessage(const FileStoreResult& result, const std::string& path) {
  return "設定を保存できませんでした。" + Reason(result) + "\n" + path +
         "\n\n入力した値はそのままです。もう一度 OK を押すか、キャンセルしてください。";
}

OpenedSettings OpenSettings(const std::string& path) {
  OpenedSettings opened;
  const SettingsFileContents contents = ReadSettingsFileContents(path);
  if (contents.state == SettingsFileState::Read) {
    opened.values = ReadSettingsText(contents.bytes);
    opened.idle = ReadIdleSettings(contents.bytes);
  }
  if (contents.state == SettingsFileState::Unreadable) {
    opened.unreadable = true;
    const std::string why = contents.isDirectory ? kFolderInTheWay : "ファイルとして読めませんでした。";
    opened.message = "設定ファイルを読めませんでした。" + why + "\n" + path +
                     "\n\n表示しているのは既定の値です。OK を押すと、変更した項目だけを保存します。";
  }
  return opened;
}

SaveOutcome SaveSettings(const SettingsForm& form, const std::string& path) {
  SaveOutcome outcome;
  Settings fileNow;
  if (form.FileUnreadableAtOpen()) {
    const SettingsFileContents contents = ReadSettingsFileContents(path);
    if (contents.state == SettingsFileState::Unreadable) {
      outcome.message = StoreFailureMessage(
          {contents.isDirectory ? FileStoreStep::IsFolder : FileStoreStep::Read, 0}, path);
      return outcome;
    }
    if (contents.state == SettingsFileState::Read) fileNow = ReadSettingsText(contents.bytes);
  }
  outcome.stored = form.ToStore(fileNow);
  const FileStoreResult result = StoreSettingsFile(path, outcome.stored, form.IdleToStore());
  outcome.saved = result.stored();
  if (!outcome.saved) outcome.message = StoreFailureMessage(result, path);
  return outcome;
}
