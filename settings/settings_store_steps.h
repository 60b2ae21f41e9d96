#pragma once
// The file calls with which the store replaces the settings file, one
// pointer each, so that a test can make any step fail and see what is left.
#include <windows.h>

struct SettingsStoreSteps {
  HANDLE(WINAPI* open)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
  BOOL(WINAPI* write)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
  BOOL(WINAPI* flush)(HANDLE);
  BOOL(WINAPI* move)(LPCWSTR, LPCWSTR, DWORD);
};

// The system's own calls unless a test puts others in their place.
extern SettingsStoreSteps settingsStoreSteps;
SettingsStoreSteps SystemStoreSteps();
