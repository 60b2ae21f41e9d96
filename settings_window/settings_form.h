#pragma once
// What the Linux settings window does with the user's input, apart from any
// toolkit: the values it shows, what a number box and a slider do to them,
// and what OK stores.  The rules are the Windows settings dialog's.
#include <cstdint>
#include <string>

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
  SettingsForm(const Settings& stored, bool fileUnreadable);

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

  // What OK writes, given the file's values now.  A file read at opening is
  // replaced by the window's values, all of them; one that could not be
  // read keeps every value the user did not change, so that none of its own
  // values is replaced by a default.
  Settings ToStore(const Settings& fileNow) const;

 private:
  Settings shownAtOpen_;
  Settings pending_;
  bool fileUnreadable_;
};
