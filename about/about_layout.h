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

constexpr int32_t kAboutBoxHeight = 264;     // outer height at 96 DPI
constexpr int32_t kAboutFrameWidth = 8;      // outer width is the inner width plus this, at 96 DPI

// Two etched separators: a shadow line with a highlight line just below it.
constexpr int32_t kSeparatorInset = 8;
constexpr int32_t kUpperSeparatorY = 72;
constexpr int32_t kLowerSeparatorY = 136;

struct PixelSize {
  int32_t width;
  int32_t height;
};

// Every length in the box is given for 96 DPI and scales by dpi / 96,
// rounded to the nearest pixel.  Pictures and lines scale by a whole
// factor instead, so that they stay crisp.
constexpr int32_t kBaseDpi = 96;
int32_t ScaleToDpi(int32_t pixels, int32_t dpi);
int32_t WholeScaleForDpi(int32_t dpi);

// Pixel heights of the box's five fonts.
struct AboutFontHeights {
  int32_t title;
  int32_t link;
  int32_t version;
  int32_t label;
  int32_t notice;
};
AboutFontHeights AboutFontHeightsForDpi(int32_t dpi);

// What the box's window is drawn at.  The frame is the window's outer size
// minus its client size, the part the system draws; the layout scales the
// client area and leaves the frame to the system.  At 96 DPI, with the two
// frames equal, the box is exactly as it always was.
struct AboutScale {
  int32_t dpi;
  PixelSize frameAt96;  // the frame the window would have at 96 DPI
  PixelSize frame;      // the frame it has at `dpi`
};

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
  // Each is a shadow band of separatorThickness rows from its y down, and a
  // highlight band of as many rows just below it.
  int32_t separatorLeft;
  int32_t separatorRight;
  int32_t upperSeparatorY;
  int32_t lowerSeparatorY;
  int32_t separatorThickness;
  int32_t titleShadowOffset;  // the title's shadow is drawn this far right and down
  int32_t logoScale;          // each logo pixel is drawn as a square of this side
};

// desktopWidth and desktopHeight: the desktop window's client size.
// Without a scale the box is laid out for 96 DPI.
AboutLayout LayoutAboutBox(const AboutMeasurements& sizes, int32_t desktopWidth, int32_t desktopHeight);
AboutLayout LayoutAboutBox(const AboutMeasurements& sizes, int32_t desktopWidth, int32_t desktopHeight,
                           const AboutScale& scale);
