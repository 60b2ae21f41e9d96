#pragma once
// Savers that run a session's screen saving themselves: where one runs,
// it keeps that job and the idle watcher stays out of its way.
#include <string>

// The name of such a saver running as this user ("xscreensaver",
// "mate-screensaver"), or empty when none runs.  `procFolder` is /proc.
std::string RunningSessionSaver(const std::string& procFolder = "/proc");
