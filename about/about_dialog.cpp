#include "about/about_dialog.h"

#include <shellapi.h>

#include <cwchar>

#include "about/about_layout.h"
#include "about/logo_image.h"
#include "about/maker_texts.h"
#include "about/window_dpi.h"
#include "resources/resource.h"
#include "scrnsave/scrnsave.h"

namespace {

// The program's own texts.  They are wide strings drawn and measured with the
// W functions, so they read the same whatever the system's code page is.
constexpr const wchar_t* kProgramName = L"ゆらぽん";
constexpr const wchar_t* kVersionLine = L"for Windows     Ver2.00";
constexpr const wchar_t* kHomePageLabel = L"HP-URL:";
constexpr const wchar_t* kMailLabel = L"E-MAIL:";
constexpr const wchar_t* kFontFace = L"ＭＳ Ｐゴシック";

constexpr COLORREF kTitleShadowColour = RGB(128, 128, 148);
constexpr COLORREF kTitleColour = RGB(0, 0, 96);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kLinkColour = RGB(0, 0, 255);

struct AboutFonts {
  HFONT title;
  HFONT link;
  HFONT version;
  HFONT label;
  HFONT notice;
};

// Everything the box owns between WM_INITDIALOG and WM_DESTROY.
AboutFonts fonts = {};
AboutLayout layout = {};
HWND homePageLink = nullptr;
HWND mailLink = nullptr;
WNDPROC previousHomePageProc = nullptr;
WNDPROC previousMailProc = nullptr;

const wchar_t* MailAddress() { return kMailLink + kMailtoLength; }

int Length(const wchar_t* text) { return static_cast<int>(std::wcslen(text)); }

TextExtent Measure(HDC dc, HFONT font, const wchar_t* text) {
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size = {0, 0};
  GetTextExtentPoint32W(dc, text, Length(text), &size);
  SelectObject(dc, previous);
  return {size.cx, size.cy};
}

void Draw(HDC dc, int x, int y, const wchar_t* text) { TextOutW(dc, x, y, text, Length(text)); }

// One band of an etched separator: `layout.separatorThickness` one-pixel
// lines from y down, so that the band is as crisp at any DPI as at 96.
void Separator(HDC dc, int y) {
  for (int row = y; row < y + layout.separatorThickness; ++row) {
    MoveToEx(dc, layout.separatorLeft, row, nullptr);
    LineTo(dc, layout.separatorRight, row);
  }
}

void MoveControl(HWND dialog, int id, const PixelRect& r) {
  MoveWindow(GetDlgItem(dialog, id), r.x, r.y, r.width, r.height, TRUE);
}

WNDPROC Subclass(HWND control) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkLabelProc)));
}

void Unsubclass(HWND control, WNDPROC previous) {
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

// Makes the fonts, measures the texts, lays the box out for `scale`, centres
// it in `area` (screen coordinates) with its controls in place, and builds
// the logo.
void BuildBox(HWND dialog, const AboutScale& scale, const RECT& area) {
  const AboutFontHeights heights = AboutFontHeightsForDpi(scale.dpi);
  fonts.title = CreateDialogFont(heights.title, false, FW_BOLD);
  fonts.link = CreateDialogFont(heights.link, true, 0);
  fonts.version = CreateDialogFont(heights.version, false, 0);
  fonts.label = CreateDialogFont(heights.label, false, 0);
  fonts.notice = CreateDialogFont(heights.notice, false, 0);

  HDC dc = GetDC(dialog);
  AboutMeasurements sizes;
  sizes.title = Measure(dc, fonts.title, kProgramName);
  sizes.version = Measure(dc, fonts.version, kVersionLine);
  sizes.hpLabel = Measure(dc, fonts.label, kHomePageLabel);
  sizes.emailLabel = Measure(dc, fonts.label, kMailLabel);
  sizes.url = Measure(dc, fonts.link, kHomePageUrl);
  sizes.address = Measure(dc, fonts.link, MailAddress());
  sizes.note = Measure(dc, fonts.notice, kNoticeLine);
  ReleaseDC(dialog, dc);

  layout = LayoutAboutBox(sizes, area.right - area.left, area.bottom - area.top, scale);
  MoveWindow(dialog, area.left + layout.box.x, area.top + layout.box.y, layout.box.width, layout.box.height, FALSE);

  MoveControl(dialog, IDC_ABOUT_ICON, layout.icon);
  MoveControl(dialog, IDC_HOME_PAGE_LINK, layout.homePageLink);
  MoveControl(dialog, IDC_MAIL_LINK, layout.mailLink);
  MoveControl(dialog, IDOK, layout.okButton);

  BuildLogoBitmap(layout.logoScale);
}

void DeleteFonts() {
  DeleteObject(fonts.title);
  DeleteObject(fonts.link);
  DeleteObject(fonts.version);
  DeleteObject(fonts.label);
  DeleteObject(fonts.notice);
  fonts = {};
}

INT_PTR OnInitDialog(HWND dialog) {
  // Everything is laid out for the DPI the box is shown at, centred on the
  // desktop.
  RECT desktop;
  GetClientRect(GetDesktopWindow(), &desktop);
  BuildBox(dialog, ScaleOfWindow(dialog), desktop);

  homePageLink = GetDlgItem(dialog, IDC_HOME_PAGE_LINK);
  mailLink = GetDlgItem(dialog, IDC_MAIL_LINK);
  previousHomePageProc = Subclass(homePageLink);
  previousMailProc = Subclass(mailLink);
  return TRUE;
}

// The box was moved to a monitor of another DPI: it is laid out again for
// that DPI, centred where the system suggests.
INT_PTR OnDpiChanged(HWND dialog, WPARAM wParam, LPARAM lParam) {
  ReleaseLogoBitmap();
  DeleteFonts();
  BuildBox(dialog, ScaleOfWindowAt(dialog, HIWORD(wParam)), *reinterpret_cast<const RECT*>(lParam));
  InvalidateRect(dialog, nullptr, TRUE);
  return TRUE;
}

INT_PTR OnPaint(HWND dialog) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  SetBkMode(dc, TRANSPARENT);

  HGDIOBJ previousFont = SelectObject(dc, fonts.title);
  SetTextColor(dc, kTitleShadowColour);
  Draw(dc, layout.title.x + layout.titleShadowOffset, layout.title.y + layout.titleShadowOffset, kProgramName);
  SetTextColor(dc, kTitleColour);
  Draw(dc, layout.title.x, layout.title.y, kProgramName);

  SelectObject(dc, fonts.version);
  SetTextColor(dc, kTextColour);
  Draw(dc, layout.version.x, layout.version.y, kVersionLine);

  SelectObject(dc, fonts.label);
  Draw(dc, layout.hpLabel.x, layout.hpLabel.y, kHomePageLabel);
  Draw(dc, layout.emailLabel.x, layout.emailLabel.y, kMailLabel);

  SelectObject(dc, fonts.notice);
  Draw(dc, layout.note.x, layout.note.y, kNoticeLine);
  SelectObject(dc, previousFont);

  // The mask blackens the ink and keeps the background; the colour half then
  // turns the blackened ink red.
  BitBlt(dc, layout.logo.x, layout.logo.y, layout.logo.width, layout.logo.height, logoImage.dc, 0, logoImage.maskTop,
         SRCAND);
  BitBlt(dc, layout.logo.x, layout.logo.y, layout.logo.width, layout.logo.height, logoImage.dc, 0, 0, SRCPAINT);

  HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ previousPen = SelectObject(dc, highlight);
  Separator(dc, layout.upperSeparatorY + layout.separatorThickness);
  Separator(dc, layout.lowerSeparatorY + layout.separatorThickness);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  SelectObject(dc, shadow);
  DeleteObject(highlight);
  Separator(dc, layout.upperSeparatorY);
  Separator(dc, layout.lowerSeparatorY);
  SelectObject(dc, previousPen);
  DeleteObject(shadow);

  EndPaint(dialog, &paint);
  return FALSE;
}

INT_PTR OnDestroy() {
  ReleaseLogoBitmap();
  Unsubclass(homePageLink, previousHomePageProc);
  Unsubclass(mailLink, previousMailProc);
  homePageLink = mailLink = nullptr;
  previousHomePageProc = previousMailProc = nullptr;
  DeleteFonts();
  return TRUE;
}

LRESULT OnLinkPaint(HWND window, const wchar_t* shown) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HGDIOBJ previousFont = SelectObject(dc, fonts.link);
  SetTextColor(dc, kLinkColour);
  SetBkMode(dc, TRANSPARENT);
  Draw(dc, 0, 0, shown);
  SelectObject(dc, previousFont);
  EndPaint(window, &paint);
  return 0;
}

}  // namespace

HFONT CreateDialogFont(int height, bool underline, int weight) {
  return CreateFontW(height, 0, 0, 0, weight, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_MODERN | VARIABLE_PITCH, kFontFace);
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_PAINT:
      return OnPaint(dialog);
    case WM_COMMAND:
      // Only OK closes the box: Esc arrives as IDCANCEL and is ignored.
      if (LOWORD(wParam) == IDOK) {
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      return FALSE;
    case kDpiChangedMessage:
      return OnDpiChanged(dialog, wParam, lParam);
    case WM_DESTROY:
      return OnDestroy();
    default:
      return FALSE;
  }
}

LRESULT CALLBACK LinkLabelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool isHomePage = window == homePageLink;
  switch (message) {
    case WM_PAINT:
      return OnLinkPaint(window, isHomePage ? kHomePageUrl : MailAddress());
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(hMainInstance, MAKEINTRESOURCEW(IDCUR_LINK)));
      return 0;
    case WM_LBUTTONDOWN:
      ShellExecuteW(window, nullptr, isHomePage ? kHomePageUrl : kMailLink, nullptr, nullptr, SW_SHOWNORMAL);
      return 0;
    default:
      return CallWindowProcW(isHomePage ? previousHomePageProc : previousMailProc, window, message, wParam, lParam);
  }
}
