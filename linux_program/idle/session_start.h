#pragma once
// How a session starts the idle watcher at each login: the XDG autostart
// entry that GNOME, KDE Plasma, MATE, Cinnamon and XFCE read, or, for
// compositors that read none (sway, Hyprland), the line to add to their
// own configuration.
#include <string>
#include <vector>

// $XDG_CONFIG_HOME/autostart/yurapon-idle.desktop (~/.config when unset,
// empty or relative); empty when there is no home either.
std::string AutostartEntryPath();

// The entry's text for a watcher started as `command` (already quoted for
// a desktop entry's Exec key), whose program is `program` (its path as it
// is, unquoted).
std::string AutostartEntryText(const std::string& command, const std::string& program);

// Escapes a desktop entry's string value (backslash, control characters, a
// leading space).
std::string EscapeStringValue(const std::string& value);

// Quotes one argument as a desktop entry's Exec key needs it.
std::string QuoteExecArgument(const std::string& argument);

// Which compositor of its own configuration runs here, from the
// environment: "sway", "Hyprland", or empty for a desktop that reads
// autostart entries.
std::string CompositorWithOwnConfiguration();

// The line that starts the watcher from that compositor's configuration.
std::string ConfigurationLine(const std::string& compositor, const std::string& command);

// Writes the entry whole or not at all; false with `why`.
bool WriteAutostartEntry(const std::string& path, const std::string& text, std::string& why);
