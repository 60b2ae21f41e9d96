#include "settings/settings.h"

int32_t ClampToRange(int32_t value, int32_t minimum, int32_t maximum) {
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

Settings ClampForAnimation(const Settings& stored) {
  Settings clamped = stored;
  // The modes are used exactly as read: a stored 2 is neither mode.
  for (const SettingDescription& row : kSettingTable) {
    if (IsNumber(row)) clamped.*row.field = ClampToRange(stored.*row.field, row.minimum, row.maximum);
  }
  return clamped;
}
