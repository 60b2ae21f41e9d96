#pragma once
#include <ostream>

#include "settings/settings.h"

// How GoogleTest shows a Settings record in a failure: every field by its
// key, in the table's order.
inline void PrintTo(const Settings& s, std::ostream* out) {
  const char* separator = "{";
  for (const SettingDescription& d : kSettingTable) {
    *out << separator << d.keyUtf8 << "=" << s.*d.field;
    separator = ", ";
  }
  *out << "}";
}
