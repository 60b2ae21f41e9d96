#include "settings/store_messages.h"

#include <windows.h>

const wchar_t* const kStoreMessageCaption = L"ゆらぽん";

namespace {

// The cause in words a user can act on; the system's number where there
// are none.
std::wstring Reason(const StoreResult& result) {
  switch (result.failed) {
    case StoreStep::Read:
      return L"設定ファイルを読めません。ほかのプログラムが使っているかもしれません。";
    case StoreStep::ReadOnly:
      return L"設定ファイルが読み取り専用になっています。";
    case StoreStep::IsFolder:
      return L"設定ファイルと同じ名前のフォルダーがあります。";
    case StoreStep::Move:
      // The new file was written in the folder, so it is the old file
      // that may not be replaced: in use, or protected.
      if (result.error == ERROR_ACCESS_DENIED || result.error == ERROR_SHARING_VIOLATION) {
        return L"ほかのプログラムが設定ファイルを使っているか、置き換えが許可されていません。";
      }
      break;
    default:
      break;
  }
  switch (result.error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return L"ディスクの空きが足りません。";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return L"設定ファイルのフォルダーに書き込めません。";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return L"ほかのプログラムが設定ファイルを使っています。";
    case ERROR_PATH_NOT_FOUND:
      return L"設定ファイルのフォルダーを作れません。";
    default:
      return L"エラー " + std::to_wstring(result.error) + L" が起きました。";
  }
}

}  // namespace

std::wstring UnreadableAtOpenMessage(const std::wstring& path, bool isFolder) {
  const std::wstring why = isFolder ? L"設定ファイルと同じ名前のフォルダーがあります。"
                                    : L"ほかのプログラムが使っているかもしれません。";
  return L"設定ファイルを読めませんでした。" + why + L"\n" + path +
         L"\n\n表示しているのは既定の値です。OK を押すと、変更した項目だけを保存します。";
}

std::wstring StoreFailureMessage(const StoreResult& result, const std::wstring& path) {
  return L"設定を保存できませんでした。" + Reason(result) + L"\n" + path +
         L"\n\n入力した値はそのままです。もう一度 OK を押すか、キャンセルしてください。";
}
