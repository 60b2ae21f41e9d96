// The About box laid out for texts of any width, from nothing to the widest
// a device context can measure, on any desktop.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "about/about_layout.h"
#include "fuzz/fuzz_check.h"

namespace {

// GDI keeps coordinates within 27 bits, so no text measures wider.
constexpr int32_t kWidestText = 1 << 27;
// A line of text is as tall as its font; the tallest font in the box is the
// 24-pixel title font.
constexpr int32_t kTallestText = 24;
constexpr int32_t kLargestDesktop = 1 << 20;

// The columns the layout keeps clear: 16 pixels inside each edge, and the
// icon's column before the headings.
constexpr int32_t kMargin = 16;
constexpr int32_t kHeadingLeft = 64;

TextExtent Extent(FuzzedDataProvider& input) {
  const int32_t cx = input.ConsumeIntegralInRange<int32_t>(0, kWidestText);
  const int32_t cy = input.ConsumeIntegralInRange<int32_t>(0, kTallestText);
  return {cx, cy};
}

struct Named {
  const char* name;
  PixelRect rect;
};

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

PixelRect TextRect(const PixelPoint& at, const TextExtent& size) { return {at.x, at.y, size.cx, size.cy}; }

// Centred between two edges: the gaps on the two sides differ by at most the
// one pixel that halving an odd gap loses.
bool CentredBetween(int32_t left, int32_t right, int32_t x, int32_t width) {
  return std::abs((x - left) - (right - (x + width))) <= 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  AboutMeasurements sizes;
  sizes.title = Extent(input);
  sizes.version = Extent(input);
  sizes.hpLabel = Extent(input);
  sizes.emailLabel = Extent(input);
  sizes.url = Extent(input);
  sizes.address = Extent(input);
  sizes.note = Extent(input);
  const int32_t desktopWidth = input.ConsumeIntegralInRange<int32_t>(0, kLargestDesktop);
  const int32_t desktopHeight = input.ConsumeIntegralInRange<int32_t>(0, kLargestDesktop);

  const AboutLayout layout = LayoutAboutBox(sizes, desktopWidth, desktopHeight);
  const int32_t w = layout.aboutWidth;

  // The box is as wide as its widest row needs, and no wider.
  const int32_t needed[] = {sizes.title.cx + 80, sizes.version.cx + 80,
                            layout.labelWidth + layout.linkWidth + 48, sizes.note.cx + 182};
  bool someRowFills = false;
  for (const int32_t n : needed) {
    FUZZ_CHECK(w >= n, "width %d below a row's %d", w, n);
    someRowFills = someRowFills || w == n;
  }
  FUZZ_CHECK(someRowFills, "width %d wider than every row", w);

  FUZZ_CHECK(layout.box.width == w + kAboutFrameWidth && layout.box.height == kAboutBoxHeight, "outer size");
  FUZZ_CHECK(CentredBetween(0, desktopWidth, layout.box.x, layout.box.width), "not centred across the desktop");
  FUZZ_CHECK(CentredBetween(0, desktopHeight, layout.box.y, layout.box.height), "not centred down the desktop");

  // Every control and text inside the client area, none over another or
  // over a separator.
  const int32_t clientHeight = kAboutBoxHeight - kAboutFrameWidth;
  const int32_t separatorWidth = layout.separatorRight - layout.separatorLeft;
  const std::vector<Named> parts = {
      {"title", TextRect(layout.title, sizes.title)},
      {"version", TextRect(layout.version, sizes.version)},
      {"HP-URL label", TextRect(layout.hpLabel, sizes.hpLabel)},
      {"E-MAIL label", TextRect(layout.emailLabel, sizes.emailLabel)},
      {"notice", TextRect(layout.note, sizes.note)},
      {"logo", layout.logo},
      {"icon", layout.icon},
      {"home-page link", layout.homePageLink},
      {"mail link", layout.mailLink},
      {"OK", layout.okButton},
      {"upper separator", {layout.separatorLeft, kUpperSeparatorY, separatorWidth, 2}},
      {"lower separator", {layout.separatorLeft, kLowerSeparatorY, separatorWidth, 2}},
  };
  for (size_t i = 0; i < parts.size(); ++i) {
    const PixelRect& r = parts[i].rect;
    FUZZ_CHECK(r.width >= 0 && r.height >= 0, "%s has a negative size", parts[i].name);
    FUZZ_CHECK(r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= clientHeight,
               "%s at (%d, %d) %d x %d leaves the %d-wide box", parts[i].name, r.x, r.y, r.width, r.height, w);
    for (size_t j = i + 1; j < parts.size(); ++j) {
      FUZZ_CHECK(!Overlap(r, parts[j].rect), "%s overlaps %s", parts[i].name, parts[j].name);
    }
  }

  // Rows keep their margins; centred rows are centred.
  FUZZ_CHECK(CentredBetween(kHeadingLeft, w - kMargin, layout.title.x, sizes.title.cx), "title not centred");
  FUZZ_CHECK(CentredBetween(kHeadingLeft, w - kMargin, layout.version.x, sizes.version.cx), "version not centred");
  FUZZ_CHECK(layout.hpLabel.x + sizes.hpLabel.cx == layout.emailLabel.x + sizes.emailLabel.cx,
             "labels not right-aligned");
  FUZZ_CHECK(layout.homePageLink.x == layout.mailLink.x && layout.homePageLink.x >= kMargin, "links not aligned");
  FUZZ_CHECK(layout.homePageLink.x + layout.linkWidth <= w - kMargin, "a link in the right margin");
  FUZZ_CHECK(layout.homePageLink.width == sizes.url.cx && layout.mailLink.width == sizes.address.cx,
             "a link control not the size of its text");
  FUZZ_CHECK(CentredBetween(kMargin, w - kMargin, layout.note.x, layout.logo.x + layout.logo.width - layout.note.x),
             "notice and logo not centred");
  FUZZ_CHECK(layout.logo.x - (layout.note.x + sizes.note.cx) == 16, "gap between notice and logo");
  FUZZ_CHECK(layout.note.y + sizes.note.cy == layout.logo.y + layout.logo.height, "notice and logo on one line");
  FUZZ_CHECK(CentredBetween(0, w, layout.okButton.x, layout.okButton.width), "OK not centred");
  return 0;
}
