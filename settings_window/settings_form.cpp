#include "settings_window/settings_form.h"

#include "settings/dialog_rules.h"

uint32_t ReadTypedNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // A sign is read as the C library reads an unsigned number: "-5" is
  // 2^32 - 5, below any minimum once compared as signed.
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const size_t first = i;
  uint64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (value > UINT32_MAX) return 0;
    ++i;
  }
  if (i == first) return 0;
  // Reading stops at the first character that is not a digit.
  return negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(value)) : static_cast<uint32_t>(value);
}

std::string BoxText(int32_t value) { return std::to_string(static_cast<uint32_t>(value)); }

SettingsForm::SettingsForm(const Settings& stored, bool fileUnreadable, const IdleSettings& idle)
    : shownAtOpen_(stored),
      pending_(stored),
      fileUnreadable_(fileUnreadable),
      idleAtOpen_(idle),
      pendingIdle_(idle),
      lockBox_(idle.lockSeconds > 0 ? idle.lockSeconds : kOfferedLockSeconds) {}

int32_t SettingsForm::LeaveWaitBox(const std::string& text) {
  pendingIdle_.waitSeconds = ClampTypedValue(ReadTypedNumber(text), 1, kLongestWaitSeconds);
  return pendingIdle_.waitSeconds;
}

void SettingsForm::SetLock(bool on) { pendingIdle_.lockSeconds = on ? lockBox_ : 0; }

int32_t SettingsForm::LeaveLockBox(const std::string& text) {
  lockBox_ = ClampTypedValue(ReadTypedNumber(text), 1, kLongestWaitSeconds);
  if (LockOn()) pendingIdle_.lockSeconds = lockBox_;
  return lockBox_;
}

std::vector<ProgramSectionValue> SettingsForm::IdleToStore() const {
  std::vector<ProgramSectionValue> values;
  if (pendingIdle_.waitSeconds != idleAtOpen_.waitSeconds) {
    values.push_back({kWaitKeyUtf8, kWaitKeyCp932, pendingIdle_.waitSeconds});
  }
  if (pendingIdle_.lockSeconds != idleAtOpen_.lockSeconds) {
    values.push_back({kLockKeyUtf8, kLockKeyCp932, pendingIdle_.lockSeconds});
  }
  return values;
}

int32_t SettingsForm::LeaveBox(int32_t Settings::*field, const std::string& text) {
  const SettingDescription& row = DescriptionOf(field);
  pending_.*field = ClampTypedValue(ReadTypedNumber(text), row.minimum, row.maximum);
  return pending_.*field;
}

int32_t SettingsForm::Slide(int32_t Settings::*field, int32_t value) {
  const SettingDescription& row = DescriptionOf(field);
  pending_.*field = ClampToRange(value, row.minimum, row.maximum);
  return pending_.*field;
}

void SettingsForm::Choose(int32_t Settings::*field, int32_t value) { pending_.*field = value; }

Settings SettingsForm::ToStore(const Settings& fileNow) const {
  if (!fileUnreadable_) return pending_;
  Settings stored = fileNow;
  for (const SettingDescription& row : kSettingTable) {
    if (pending_.*row.field != shownAtOpen_.*row.field) stored.*row.field = pending_.*row.field;
  }
  return stored;
}
