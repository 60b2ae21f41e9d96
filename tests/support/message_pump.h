#pragma once
#include <windows.h>

#include <functional>

// How long a test waits for what should come: generous, for a machine five
// times slower than a quiet one.  A wait that ends in time costs nothing.
constexpr DWORD kPatientWaitMs = 30000;

// Dispatches this thread's messages until `done` holds or `timeoutMs` passes.
// Returns whether `done` held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = kPatientWaitMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }
  return true;
}

// Dispatches every message already in this thread's queue, waiting for none.
inline void PumpPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
