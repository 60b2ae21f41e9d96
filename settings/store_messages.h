#pragma once
// What the settings dialog tells the user when the file cannot be read or
// written: one short Japanese message each, as wide text so that it reads
// right whatever the system's code page.
#include <string>

#include "settings/settings_store.h"

// The caption of every such message: the program's name.
extern const wchar_t* const kStoreMessageCaption;

// The file at `path` is there but could not be read when the dialog opened
// (or is a folder).
std::wstring UnreadableAtOpenMessage(const std::wstring& path, bool isFolder);

// OK could not store the values in the file at `path`.
std::wstring StoreFailureMessage(const StoreResult& result, const std::wstring& path);
