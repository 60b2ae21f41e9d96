#pragma once
// Where the Linux program finds the settings file: the same file as on
// Windows, in the user's configuration folder.
#include <string>

// $XDG_CONFIG_HOME/yurapon/ゆらぽん.ini, or ~/.config/yurapon/ゆらぽん.ini when
// XDG_CONFIG_HOME is unset, empty or not absolute (the XDG rule).  `home`
// is the home folder; empty when neither gives a place.
std::string SettingsFilePath(const char* xdgConfigHome, const std::string& home);

// The same from this process's environment, with the password database's
// home folder when HOME is not set.
std::string SettingsFilePath();
