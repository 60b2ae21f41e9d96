/*
 * Stores the instance handle, then parses and runs the command line.
 */
#include "scrnsave/scrnsave.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  hMainInstance = instance;
  return RunScreenSaver(ParseSaverCommand(commandLine != nullptr ? commandLine : ""));
}
