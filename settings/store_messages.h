#pragma once
// What the settings dialog tells the user when the file cannot be read or
// written: one short Japanese message each, as wide text so that it reads
// right whatever the system's code page.
#include <string>

#include "settings/settings_store.h"

// The caption of every such message: the program's name.
extern const wchar_t* const kStoreMessageCaption;

// The file at `path` is there but could not be read when the dialog opened:
// `why` says what stopped it (Read, IsFolder or Encoding, with the system's
// error).
std::wstring UnreadableAtOpenMessage(const StoreResult& why, const std::wstring& path);

// OK could not store the values in the file at `path`.  Each message says
// what the user can do about its cause before pressing OK again.
std::wstring StoreFailureMessage(const StoreResult& result, const std::wstring& path);
