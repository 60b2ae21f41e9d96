// Stores one set of values and then another, over and over, as OK in the
// settings dialog stores them, so that a test can stop it at any moment of
// a write.  It says it has begun by setting the event named first on its
// command line.  With a second event named, it starts up and then waits
// for that one before it begins, so that a test can start writers ahead of
// the moment it needs one; a writer never told to begin ends by itself.
#include <windows.h>

#include "settings/settings.h"
#include "settings/settings_store.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HANDLE begun = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
  if (begun == nullptr) return 2;
  if (argc >= 3) {
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
    if (go == nullptr) return 2;
    if (WaitForSingleObject(go, 300000) != WAIT_OBJECT_0) return 3;
  }
  const Settings first{123, 456, 0, 0, 9};
  const Settings second{7, 4999, 1, 1, 64};
  SetEvent(begun);
  for (;;) {
    settings = second;
    WriteSettings();
    settings = first;
    WriteSettings();
  }
}
