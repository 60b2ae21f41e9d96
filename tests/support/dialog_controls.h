#pragma once
// Driving a dialog's controls with the messages they send their dialog, as
// the controls themselves would: no real input is involved.
#include <windows.h>

#include <string>

inline std::wstring ControlText(HWND dialog, int id) {
  wchar_t text[64] = L"";
  GetDlgItemTextW(dialog, id, text, 64);
  return text;
}

inline SCROLLINFO ScrollBarState(HWND dialog, int id) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(GetDlgItem(dialog, id), SB_CTL, &info);
  return info;
}

inline bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// A button clicked; returns once the dialog has handled it.
inline void ClickButton(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// What a person's typing leaves in a box, without the focus moving on.
inline void FillBox(HWND dialog, int id, const wchar_t* text) {
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
  SetDlgItemTextW(dialog, id, text);
}

// Tab: the focus moves on to the next control.
inline void MoveFocusOn(HWND dialog) { SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE); }

// A horizontal scroll bar's notification: SB_THUMBTRACK with a position, SB_PAGERIGHT, ...
inline void ScrollBarNotify(HWND dialog, int barId, int code, int position = 0) {
  SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(GetDlgItem(dialog, barId)));
}

// A control's rectangle in its dialog's client coordinates.
inline RECT ClientRectOf(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
