#pragma once
// The idle watcher's own settings, in the program's section of the
// settings file beside the ribbon's: how long the session must be idle
// before the saver starts, and how long the saver shows before the session
// is locked.  The Windows saver keeps these lines as they are.
#include <cstdint>
#include <string>

struct IdleSettings {
  // Windows' own default wait: 15 minutes.
  int32_t waitSeconds = 900;
  // 0: never lock.
  int32_t lockSeconds = 0;
};

// The keys, in UTF-8 and as the code page 932 bytes a Shift-JIS file holds.
constexpr const char* kWaitKeyUtf8 = "待ち秒数";
constexpr const char* kWaitKeyCp932 = "\x91\xd2\x82\xbf\x95\x62\x90\x94";
constexpr const char* kLockKeyUtf8 = "ロック秒数";
constexpr const char* kLockKeyCp932 = "\x83\x8d\x83\x62\x83\x4e\x95\x62\x90\x94";

// Windows' screen-saver dialog goes up to 9999 minutes.
constexpr int32_t kLongestWaitSeconds = 9999 * 60;

// The settings from the file's bytes.  A wait below one second is one
// second; a lock time of 0 or less is no lock; both stop at the longest wait.
IdleSettings ReadIdleSettings(const std::string& fileBytes);
