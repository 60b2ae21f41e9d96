#include "settings/store_messages.h"

#include <windows.h>

const wchar_t* const kStoreMessageCaption = L"ゆらぽん";

namespace {

// What stopped the store, in words a user can act on, and what to do about
// it, ending so that "press OK" can follow.  The system's number stands in
// for a cause that has no words.
struct Cause {
  std::wstring what;
  std::wstring remedy;
};

Cause CauseOf(const StoreResult& result) {
  switch (result.failed) {
    case StoreStep::Read:
      if (result.error == ERROR_FILE_TOO_LARGE) {
        return {L"設定ファイルが大きすぎます（読めるのは 16 MB までです）。",
                L"設定ファイルの要らない部分を消して小さくしてから"};
      }
      return {L"設定ファイルを読めません。ほかのプログラムが使っているかもしれません。",
              L"設定ファイルを開いているプログラムを閉じてから"};
    case StoreStep::Encoding:
      return {L"設定ファイルの文字コードが分かりません（Shift-JIS でも UTF-8 でもなく、BOM もありません）。",
              L"メモ帳などで設定ファイルを UTF-8 か Shift-JIS で保存し直してから"};
    case StoreStep::ReadOnly:
      return {L"設定ファイルが読み取り専用になっています。",
              L"設定ファイルのプロパティで「読み取り専用」のチェックを外してから"};
    case StoreStep::IsFolder:
      return {L"設定ファイルと同じ名前のフォルダーがあります。",
              L"そのフォルダーを別の場所に移すか、名前を変えてから"};
    case StoreStep::Move:
      // The new file was written in the folder, so it is the old file
      // that may not be replaced: in use, or protected.
      if (result.error == ERROR_ACCESS_DENIED || result.error == ERROR_SHARING_VIOLATION) {
        return {L"ほかのプログラムが設定ファイルを使っているか、置き換えが許可されていません。",
                L"設定ファイルを開いているプログラムを閉じるか、ファイルの書き込みを許可してから"};
      }
      break;
    default:
      break;
  }
  switch (result.error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {L"ディスクの空きが足りません。", L"要らないファイルを削除してディスクに空きを作ってから"};
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return {L"設定ファイルのフォルダーに書き込めません。", L"そのフォルダーに書き込めるようにしてから"};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return {L"ほかのプログラムが設定ファイルを使っています。", L"そのプログラムを閉じてから"};
    case ERROR_PATH_NOT_FOUND:
      return {L"設定ファイルのフォルダーを作れません。", L"下のフォルダーを作れる場所か確かめてから"};
    default:
      return {L"エラー " + std::to_wstring(result.error) + L" が起きました。", L"原因を取り除いてから"};
  }
}

}  // namespace

std::wstring UnreadableAtOpenMessage(const StoreResult& why, const std::wstring& path) {
  const Cause cause = CauseOf(why);
  // A file that cannot be read says so once; the rest is the cause.
  const std::wstring what =
      why.failed == StoreStep::Read && why.error != ERROR_FILE_TOO_LARGE ? L"ほかのプログラムが使っているかもしれません。"
                                                                         : cause.what;
  return L"設定ファイルを読めませんでした。" + what + L"\n" + path + L"\n\n表示しているのは既定の値です。" +
         cause.remedy + L" OK を押すと、変更した項目だけを保存します。";
}

std::wstring StoreFailureMessage(const StoreResult& result, const std::wstring& path) {
  const Cause cause = CauseOf(result);
  return L"設定を保存できませんでした。" + cause.what + L"\n" + path + L"\n\n" + cause.remedy +
         L"、もう一度 OK を押してください。入力した値はそのままです。保存しないで閉じるときは、キャンセルを押してください。";
}
