#pragma once
// Two kinds of input for Windows tests, named apart: real input goes through
// the system's input queue to whichever window has the focus, as a person's
// does; posted input lands in one window's queue and tests only that
// window's handling of it.
#include <windows.h>

// A key pressed and released on the keyboard.
inline void TypeKey(WORD key) {
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

// One mouse event: MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_RIGHTUP, ...
inline void SendMouseEvent(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// The pointer moved to a point of the screen; a move of nothing follows, so
// that the window under the pointer hears of it before anything else.
inline void MovePointerTo(POINT p) {
  SetCursorPos(p.x, p.y);
  SendMouseEvent(MOUSEEVENTF_MOVE);
}

// A left click there; what it does is for the test to wait for.
inline void ClickAt(POINT p) {
  MovePointerTo(p);
  SendMouseEvent(MOUSEEVENTF_LEFTDOWN);
  SendMouseEvent(MOUSEEVENTF_LEFTUP);
}

inline POINT CentreOnScreen(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A key-down message posted to the window of `dialog`'s thread that has the
// focus, so that it goes through the dialog's message loop as a key does,
// without the keyboard.
inline void PostKeyDown(HWND dialog, WPARAM key) {
  HWND focus = nullptr;
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) focus = info.hwndFocus;
  PostMessageW(focus != nullptr ? focus : dialog, WM_KEYDOWN, key, 0);
}
