/*
 * Walks the child windows of a dialog, measures the text of static and button controls in their
 * own font, adds room for what is drawn beside it, and stretches a control that is too narrow. The
 * left edge, top and height stay, so a label grows to the right and needs free space there.
 */
#include "settings/whole_labels.h"

#include <string>

namespace {

struct TextSize {
  SIZE extent;
  int averageCharWidth;
};

TextSize MeasureText(HWND control, const wchar_t* text, int length) {
  HDC dc = GetDC(control);
  // A fresh DC holds the system font, so without this the text would be measured in the wrong
  // glyphs.
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  TextSize size = {{0, 0}, 0};
  GetTextExtentPoint32W(dc, text, length, &size.extent);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  size.averageCharWidth = metrics.tmAveCharWidth;
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return size;
}

// What a control draws beside its text: a radio button's circle and the gap
// after it, a group box's frame and the gaps around its caption.
int Decoration(HWND control, const std::wstring& kind, int averageCharWidth) {
  if (kind != L"Button") return 0;
  switch (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return GetSystemMetrics(SM_CXMENUCHECK) + averageCharWidth;
    case BS_GROUPBOX:
      return 2 * averageCharWidth;
    default:
      return 0;
  }
}

BOOL CALLBACK WidenLabel(HWND control, LPARAM) {
  wchar_t className[16] = L"";
  GetClassNameW(control, className, 16);
  const std::wstring kind = className;
  if (kind != L"Static" && kind != L"Button") return TRUE;
  wchar_t text[128];
  const int length = GetWindowTextW(control, text, 128);
  if (length <= 0) return TRUE;
  const TextSize size = MeasureText(control, text, length);
  // With 60 pixels of text and an average width of 6, a group box needs 60 + 12 = 72.
  const int needed = size.extent.cx + Decoration(control, kind, size.averageCharWidth);
  RECT r;
  GetWindowRect(control, &r);
  if (r.right - r.left >= needed) return TRUE;
  // GetWindowRect answers in screen coordinates, but MoveWindow places a child relative to its
  // parent's client area.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(control, r.left, r.top, needed, r.bottom - r.top, FALSE);
  return TRUE;
}

}  // namespace

void WidenLabelsToTheirText(HWND dialog) { EnumChildWindows(dialog, WidenLabel, 0); }
