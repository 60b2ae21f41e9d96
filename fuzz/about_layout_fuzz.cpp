// The About box laid out for texts of any width, from nothing to the widest
// a device context can measure, at any DPI, on any desktop.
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
constexpr int32_t kLargestDesktop = 1 << 20;
// Windows offers up to 500 %; Wine takes whatever LogPixels says.
constexpr int32_t kHighestDpi = 480;
constexpr int32_t kLowestDpi = 96;
// The frame the system draws round the box at 96 DPI: borders and a
// caption.  The box is 8 pixels wider than its layout outside, so a frame
// up to 8 wide leaves the layout its room; below the OK button it leaves
// 40, and a frame that takes all 40 leaves none for rounding at other DPIs.
constexpr PixelSize kLargestFrameAt96 = {kAboutFrameWidth, 39};

// The columns the layout keeps clear: 16 pixels inside each edge, and the
// icon's column before the headings.
constexpr int32_t kMargin = 16;
constexpr int32_t kHeadingLeft = 64;

// A line of text is as tall as its font, at most.
TextExtent Extent(FuzzedDataProvider& input, int32_t fontHeight) {
  const int32_t cx = input.ConsumeIntegralInRange<int32_t>(0, kWidestText);
  const int32_t cy = input.ConsumeIntegralInRange<int32_t>(0, fontHeight);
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

bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  AboutScale scale;
  scale.dpi = input.ConsumeIntegralInRange<int32_t>(kLowestDpi, kHighestDpi);
  scale.frameAt96 = {input.ConsumeIntegralInRange<int32_t>(0, kLargestFrameAt96.width),
                     input.ConsumeIntegralInRange<int32_t>(0, kLargestFrameAt96.height)};
  scale.frame = {input.ConsumeIntegralInRange<int32_t>(0, 5 * kLargestFrameAt96.width),
                 input.ConsumeIntegralInRange<int32_t>(0, 5 * kLargestFrameAt96.height)};
  const AboutFontHeights fonts = AboutFontHeightsForDpi(scale.dpi);
  AboutMeasurements sizes;
  sizes.title = Extent(input, fonts.title);
  sizes.version = Extent(input, fonts.version);
  sizes.hpLabel = Extent(input, fonts.label);
  sizes.emailLabel = Extent(input, fonts.label);
  sizes.url = Extent(input, fonts.link);
  sizes.address = Extent(input, fonts.link);
  sizes.note = Extent(input, fonts.notice);
  const int32_t desktopWidth = input.ConsumeIntegralInRange<int32_t>(0, kLargestDesktop);
  const int32_t desktopHeight = input.ConsumeIntegralInRange<int32_t>(0, kLargestDesktop);

  const AboutLayout layout = LayoutAboutBox(sizes, desktopWidth, desktopHeight, scale);
  const int32_t w = layout.aboutWidth;
  auto px = [&scale](int32_t at96) { return ScaleToDpi(at96, scale.dpi); };

  // The box is as wide as its widest row needs, and no wider.
  const int32_t needed[] = {sizes.title.cx + px(kHeadingLeft) + px(kMargin),
                            sizes.version.cx + px(kHeadingLeft) + px(kMargin),
                            layout.labelWidth + layout.linkWidth + 3 * px(kMargin),
                            sizes.note.cx + 3 * px(kMargin) + layout.logo.width};
  bool someRowFills = false;
  for (const int32_t n : needed) {
    FUZZ_CHECK(w >= n, "width %d below a row's %d", w, n);
    someRowFills = someRowFills || w == n;
  }
  FUZZ_CHECK(someRowFills, "width %d wider than every row", w);

  // The client area is what is left of the outer size once the system has
  // drawn its frame: at 96 DPI, 8 pixels wider than the layout and 264 high,
  // frame included.
  const int32_t clientWidth = layout.box.width - scale.frame.width;
  const int32_t clientHeight = layout.box.height - scale.frame.height;
  FUZZ_CHECK(clientWidth == w + px(kAboutFrameWidth - scale.frameAt96.width) && clientWidth >= w,
             "client width %d for a layout %d wide", clientWidth, w);
  FUZZ_CHECK(clientHeight == px(kAboutBoxHeight - scale.frameAt96.height), "client height %d", clientHeight);
  FUZZ_CHECK(CentredBetween(0, desktopWidth, layout.box.x, layout.box.width), "not centred across the desktop");
  FUZZ_CHECK(CentredBetween(0, desktopHeight, layout.box.y, layout.box.height), "not centred down the desktop");

  // Every control and text inside the client area, none over another or
  // over a separator.  The title's shadow counts as part of the title.
  const int32_t separatorWidth = layout.separatorRight - layout.separatorLeft;
  const int32_t separatorHeight = 2 * layout.separatorThickness;  // shadow band, then highlight band
  PixelRect title = TextRect(layout.title, sizes.title);
  title.width += layout.titleShadowOffset;
  title.height += layout.titleShadowOffset;
  const std::vector<Named> parts = {
      {"title", title},
      {"version", TextRect(layout.version, sizes.version)},
      {"HP-URL label", TextRect(layout.hpLabel, sizes.hpLabel)},
      {"E-MAIL label", TextRect(layout.emailLabel, sizes.emailLabel)},
      {"notice", TextRect(layout.note, sizes.note)},
      {"logo", layout.logo},
      {"icon", layout.icon},
      {"home-page link", layout.homePageLink},
      {"mail link", layout.mailLink},
      {"OK", layout.okButton},
      {"upper separator", {layout.separatorLeft, layout.upperSeparatorY, separatorWidth, separatorHeight}},
      {"lower separator", {layout.separatorLeft, layout.lowerSeparatorY, separatorWidth, separatorHeight}},
  };
  for (size_t i = 0; i < parts.size(); ++i) {
    const PixelRect& r = parts[i].rect;
    FUZZ_CHECK(r.width >= 0 && r.height >= 0, "%s has a negative size", parts[i].name);
    FUZZ_CHECK(r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= clientHeight,
               "%s at (%d, %d) %d x %d leaves the %d x %d client area at %d DPI", parts[i].name, r.x, r.y, r.width,
               r.height, w, clientHeight, scale.dpi);
    for (size_t j = i + 1; j < parts.size(); ++j) {
      FUZZ_CHECK(!Overlap(r, parts[j].rect), "%s overlaps %s at %d DPI", parts[i].name, parts[j].name, scale.dpi);
    }
  }

  // Rows keep their margins; centred rows are centred.
  const int32_t margin = px(kMargin);
  FUZZ_CHECK(CentredBetween(px(kHeadingLeft), w - margin, layout.title.x, sizes.title.cx), "title not centred");
  FUZZ_CHECK(CentredBetween(px(kHeadingLeft), w - margin, layout.version.x, sizes.version.cx),
             "version not centred");
  FUZZ_CHECK(layout.hpLabel.x + sizes.hpLabel.cx == layout.emailLabel.x + sizes.emailLabel.cx,
             "labels not right-aligned");
  FUZZ_CHECK(layout.homePageLink.x == layout.mailLink.x && layout.homePageLink.x >= margin, "links not aligned");
  FUZZ_CHECK(layout.homePageLink.x + layout.linkWidth <= w - margin, "a link in the right margin");
  FUZZ_CHECK(layout.homePageLink.width == sizes.url.cx && layout.mailLink.width == sizes.address.cx,
             "a link control not the size of its text");
  FUZZ_CHECK(CentredBetween(margin, w - margin, layout.note.x, layout.logo.x + layout.logo.width - layout.note.x),
             "notice and logo not centred");
  FUZZ_CHECK(layout.logo.x - (layout.note.x + sizes.note.cx) == margin, "gap between notice and logo");
  FUZZ_CHECK(layout.note.y + sizes.note.cy == layout.logo.y + layout.logo.height, "notice and logo on one line");
  FUZZ_CHECK(layout.logo.width == kLogoWidth * layout.logoScale && layout.logo.height == kLogoHeight * layout.logoScale,
             "the logo is not drawn in whole pixels");
  FUZZ_CHECK(CentredBetween(0, w, layout.okButton.x, layout.okButton.width), "OK not centred");

  // At 96 DPI with its own frame the box is the one it always was.
  if (scale.dpi == kBaseDpi && scale.frame.width == scale.frameAt96.width &&
      scale.frame.height == scale.frameAt96.height) {
    const AboutLayout at96 = LayoutAboutBox(sizes, desktopWidth, desktopHeight);
    FUZZ_CHECK(SameRect(at96.box, {layout.box.x, layout.box.y, w + kAboutFrameWidth, kAboutBoxHeight}),
               "the 96-DPI box moved");
  }
  return 0;
}
