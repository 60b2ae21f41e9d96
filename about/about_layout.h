#pragma once
// Where everything in the About box goes, computed in pixels from the sizes
// of its measured texts.  Standard C++ only: the Windows box measures, this
// decides.
#include <cstdint>

#include "about/logo.h"

struct TextExtent {
  int32_t cx;
  int32_t cy;
};

struct PixelPoint {
  int32_t x;
  int32_t y;
};

struct PixelRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// Each text measured in the font it is drawn in.
struct AboutMeasurements {
  TextExtent title;       // program name, title font
  TextExtent version;     // version line, version font
  TextExtent hpLabel;     // "HP-URL:", label font
  TextExtent emailLabel;  // "E-MAIL:", label font
  TextExtent url;         // home-page link, link font
  TextExtent address;     // mail address without "mailto:", link font
  TextExtent note;        // notice line, notice font
};

constexpr int32_t kAboutBoxHeight = 264;     // outer height, fixed
constexpr int32_t kAboutFrameWidth = 8;      // outer width is the inner width plus this

// Two etched separators: a shadow line with a highlight line just below it.
constexpr int32_t kSeparatorInset = 8;
constexpr int32_t kUpperSeparatorY = 72;
constexpr int32_t kLowerSeparatorY = 136;

struct AboutLayout {
  int32_t aboutWidth;  // W, the inner width everything is laid out in
  int32_t labelWidth;  // the wider of the two labels
  int32_t linkWidth;   // the wider of the two links
  PixelRect box;       // outer rectangle, desktop coordinates
  // Text origins (top-left), client coordinates.
  PixelPoint title;
  PixelPoint version;
  PixelPoint hpLabel;
  PixelPoint emailLabel;
  PixelPoint note;
  // Picture and control rectangles, client coordinates.
  PixelRect logo;
  PixelRect icon;
  PixelRect homePageLink;
  PixelRect mailLink;
  PixelRect okButton;
  // Separators run from x = separatorLeft up to, not including, separatorRight.
  int32_t separatorLeft;
  int32_t separatorRight;
};

// desktopWidth and desktopHeight: the desktop window's client size.
AboutLayout LayoutAboutBox(const AboutMeasurements& sizes, int32_t desktopWidth, int32_t desktopHeight);
