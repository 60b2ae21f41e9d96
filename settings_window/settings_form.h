#pragma once
// What the Linux settings window does with the user's input, apart from any
// toolkit: the values it shows, what a number box and a slider do to them,
// and what OK stores.  The rules are the Windows settings dialog's.
#include <cstdint>
#include <string>

#include <vector>

#include "linux_program/idle/idle_settings.h"
#include "settings/ini_file.h"
#include "settings/settings.h"

// A number box's text as the Windows dialog reads it: leading blanks, a
// sign, then decimal digits up to the first character that is not one;
// 0 where there are no digits or the number passes 32 bits.
uint32_t ReadTypedNumber(const std::string& text);

// The text a number box shows for a value: unsigned, as the Windows dialog
// writes it back.
std::string BoxText(int32_t value);

class SettingsForm {
 public:
  // `stored` as read when the window opened; `fileUnreadable` when the file
  // was there and could not be read, so `stored` holds the defaults.
  SettingsForm(const Settings& stored, bool fileUnreadable, const IdleSettings& idle = IdleSettings{});

  // What OK would store now, apart from the file.
  const Settings& Pending() const { return pending_; }
  bool FileUnreadableAtOpen() const { return fileUnreadable_; }

  // The user left a number's box holding `text`: the value it takes, clamped
  // to the setting's range (the box then shows it).
  int32_t LeaveBox(int32_t Settings::*field, const std::string& text);

  // The slider moved to `value`: the value taken, clamped to the range.
  int32_t Slide(int32_t Settings::*field, int32_t value);

  // One of a mode's buttons was chosen.
  void Choose(int32_t Settings::*field, int32_t value);

  // The idle watcher's settings as OK would store them.
  const IdleSettings& PendingIdle() const { return pendingIdle_; }

  // The user left the wait's box holding `text`: the seconds taken, read as
  // a number box of the ribbon's and clamped to 1 ... kLongestWaitSeconds.
  int32_t LeaveWaitBox(const std::string& text);

  // Whether the session is locked, and after how many seconds: the lock's
  // box keeps its number while the lock is off, so that turning it on
  // again brings it back; it offers kOfferedLockSeconds when the file had
  // no lock.
  bool LockOn() const { return pendingIdle_.lockSeconds > 0; }
  int32_t LockBoxSeconds() const { return lockBox_; }
  void SetLock(bool on);
  // The seconds taken, clamped to 1 ... kLongestWaitSeconds; they count
  // only while the lock is on.
  int32_t LeaveLockBox(const std::string& text);

  // The idle settings OK writes: those the user changed, so that a key the
  // file does not hold is not added for a value it already means, and one
  // it spells its own way ("0x3c") keeps its spelling.
  std::vector<ProgramSectionValue> IdleToStore() const;

  // What OK writes, given the file's values now.  A file read at opening is
  // replaced by the window's values, all of them; one that could not be
  // read keeps every value the user did not change, so that none of its own
  // values is replaced by a default.
  Settings ToStore(const Settings& fileNow) const;

 private:
  Settings shownAtOpen_;
  Settings pending_;
  bool fileUnreadable_;
  IdleSettings idleAtOpen_;
  IdleSettings pendingIdle_;
  int32_t lockBox_;
};

// The lock's seconds a user is offered on turning the lock on.
constexpr int32_t kOfferedLockSeconds = 60;
