#include <gtest/gtest.h>

#include "about/about_layout.h"

// The About box at other DPIs than 96.  Expected values are worked out by
// hand from the 96-DPI rules: every length times dpi / 96 to the nearest
// pixel, the logo and the separators by a whole factor.

TEST(AboutDpi, LengthsScaleToTheNearestPixel) {
  struct Case {
    int32_t pixels, dpi, expected;
  };
  const Case cases[] = {
      {16, 96, 16},  {16, 120, 20},  {13, 120, 16},  {13, 144, 20},  {24, 144, 36}, {264, 120, 330},
      {239, 144, 359}, {1, 144, 2},  {1, 120, 1},    {-3, 144, -5},  {-3, 120, -4}, {16, 0, 16},
      {16, -192, 16}, {2, 192, 4},   {5000, 480, 25000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleToDpi(c.pixels, c.dpi), c.expected) << c.pixels << " px at " << c.dpi << " DPI";
  }
}

TEST(AboutDpi, PicturesAndLinesScaleByAWholeFactor) {
  struct Case {
    int32_t dpi, factor;
  };
  const Case cases[] = {{96, 1}, {120, 1}, {143, 1}, {144, 2}, {192, 2}, {240, 3}, {288, 3}, {48, 1}, {0, 1}};
  for (const Case& c : cases) EXPECT_EQ(WholeScaleForDpi(c.dpi), c.factor) << c.dpi << " DPI";
}

TEST(AboutDpi, FontHeightsScale) {
  struct Case {
    int32_t dpi;
    AboutFontHeights h;  // title, link, version, label, notice
  };
  const Case cases[] = {
      {96, {24, 13, 16, 13, 16}},
      {120, {30, 16, 20, 16, 20}},
      {144, {36, 20, 24, 20, 24}},
      {192, {48, 26, 32, 26, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const AboutFontHeights h = AboutFontHeightsForDpi(c.dpi);
    EXPECT_EQ(h.title, c.h.title);
    EXPECT_EQ(h.link, c.h.link);
    EXPECT_EQ(h.version, c.h.version);
    EXPECT_EQ(h.label, c.h.label);
    EXPECT_EQ(h.notice, c.h.notice);
  }
}

namespace {

struct DpiCase {
  const char* name;
  AboutMeasurements sizes;
  int32_t desktopWidth, desktopHeight;
  AboutScale scale;
  // Expected.
  int32_t aboutWidth;
  PixelRect box;
  PixelPoint title, version, hpLabel, emailLabel, note;
  PixelRect logo, icon, homePageLink, mailLink, okButton;
  int32_t separatorLeft, separatorRight, upperSeparatorY, lowerSeparatorY, separatorThickness, titleShadowOffset,
      logoScale;
};

// sizes: title, version, HP-URL:, E-MAIL:, url, address, note
const DpiCase kCases[] = {
    // The box of the 96-DPI table's first case, measured in fonts twice as
    // high, in a frame twice as big: everything doubles.
    {"192 DPI, texts and frame twice the size: the 96 box doubled",
     {{200, 48}, {300, 32}, {80, 26}, {84, 26}, {360, 26}, {300, 26}, {800, 32}},
     2048, 1536, {192, {6, 25}, {12, 50}},
     1164, {434, 504, 1180, 528},
     {530, 16}, {480, 96}, {36, 176}, {32, 224}, {32, 336},
     {864, 304, 268, 64}, {32, 48, 64, 64}, {148, 176, 360, 26}, {148, 224, 300, 26}, {486, 400, 192, 48},
     16, 1148, 144, 272, 2, 4, 2},
    // Frames as Wine draws them: the border stays 3 pixels a side while the
    // caption grows.  The client area is the 96 one scaled, the frame the
    // system's.
    {"192 DPI in Wine's frame",
     {{200, 48}, {300, 32}, {80, 26}, {84, 26}, {360, 26}, {300, 26}, {800, 32}},
     2048, 1536, {192, {6, 25}, {6, 43}},
     1164, {437, 507, 1174, 521},
     {530, 16}, {480, 96}, {36, 176}, {32, 224}, {32, 336},
     {864, 304, 268, 64}, {32, 48, 64, 64}, {148, 176, 360, 26}, {148, 224, 300, 26}, {486, 400, 192, 48},
     16, 1148, 144, 272, 2, 4, 2},
    // At 144 the lengths grow by half but the logo doubles, so the notice
    // group is wider than the 96 one scaled.
    {"144 DPI: lengths by 1.5, the logo by 2",
     {{150, 36}, {225, 24}, {60, 20}, {63, 20}, {270, 20}, {225, 20}, {600, 24}},
     1536, 1152, {144, {6, 25}, {6, 34}},
     940, {293, 379, 949, 393},
     {431, 12}, {393, 72}, {27, 132}, {24, 168}, {24, 252},
     {648, 212, 268, 64}, {24, 36, 48, 48}, {111, 132, 270, 20}, {111, 168, 225, 20}, {398, 300, 144, 36},
     12, 928, 108, 204, 2, 3, 2},
    // At 120 the lengths grow by a quarter, rounded; the logo stays 1:1.
    {"120 DPI: lengths by 1.25, the logo as it is",
     {{125, 30}, {188, 20}, {50, 16}, {53, 16}, {225, 16}, {188, 16}, {500, 20}},
     1280, 960, {120, {6, 25}, {6, 30}},
     694, {288, 315, 703, 329},
     {314, 10}, {283, 60}, {23, 110}, {20, 140}, {20, 210},
     {540, 198, 134, 32}, {20, 30, 40, 40}, {93, 110, 225, 16}, {93, 140, 188, 16}, {287, 250, 120, 30},
     10, 684, 90, 170, 1, 3, 1},
};

}  // namespace

TEST(AboutDpi, LayoutScalesWithTheBoxesDpi) {
  for (const DpiCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const AboutLayout l = LayoutAboutBox(c.sizes, c.desktopWidth, c.desktopHeight, c.scale);
    EXPECT_EQ(l.aboutWidth, c.aboutWidth);
    auto expectRect = [](const PixelRect& got, const PixelRect& want, const char* what) {
      EXPECT_EQ(got.x, want.x) << what;
      EXPECT_EQ(got.y, want.y) << what;
      EXPECT_EQ(got.width, want.width) << what;
      EXPECT_EQ(got.height, want.height) << what;
    };
    auto expectPoint = [](const PixelPoint& got, const PixelPoint& want, const char* what) {
      EXPECT_EQ(got.x, want.x) << what;
      EXPECT_EQ(got.y, want.y) << what;
    };
    expectRect(l.box, c.box, "box");
    expectPoint(l.title, c.title, "title");
    expectPoint(l.version, c.version, "version");
    expectPoint(l.hpLabel, c.hpLabel, "HP-URL:");
    expectPoint(l.emailLabel, c.emailLabel, "E-MAIL:");
    expectPoint(l.note, c.note, "notice");
    expectRect(l.logo, c.logo, "logo");
    expectRect(l.icon, c.icon, "icon");
    expectRect(l.homePageLink, c.homePageLink, "home-page link");
    expectRect(l.mailLink, c.mailLink, "mail link");
    expectRect(l.okButton, c.okButton, "OK");
    EXPECT_EQ(l.separatorLeft, c.separatorLeft);
    EXPECT_EQ(l.separatorRight, c.separatorRight);
    EXPECT_EQ(l.upperSeparatorY, c.upperSeparatorY);
    EXPECT_EQ(l.lowerSeparatorY, c.lowerSeparatorY);
    EXPECT_EQ(l.separatorThickness, c.separatorThickness);
    EXPECT_EQ(l.titleShadowOffset, c.titleShadowOffset);
    EXPECT_EQ(l.logoScale, c.logoScale);
  }
}

TEST(AboutDpi, At96WithEqualFramesTheBoxIsTheUnscaledOne) {
  const AboutMeasurements sizes = {{100, 24}, {150, 16}, {40, 13}, {42, 13}, {180, 13}, {150, 13}, {400, 16}};
  for (const PixelSize frame : {PixelSize{6, 25}, PixelSize{8, 30}, PixelSize{16, 39}}) {
    const AboutLayout plain = LayoutAboutBox(sizes, 1024, 768);
    const AboutLayout scaled = LayoutAboutBox(sizes, 1024, 768, {96, frame, frame});
    EXPECT_EQ(scaled.box.width, 590);
    EXPECT_EQ(scaled.box.height, 264);
    EXPECT_EQ(scaled.box.x, plain.box.x);
    EXPECT_EQ(scaled.box.y, plain.box.y);
    EXPECT_EQ(scaled.logo.x, plain.logo.x);
    EXPECT_EQ(scaled.okButton.x, plain.okButton.x);
    EXPECT_EQ(scaled.upperSeparatorY, 72);
    EXPECT_EQ(scaled.lowerSeparatorY, 136);
    EXPECT_EQ(scaled.separatorThickness, 1);
    EXPECT_EQ(scaled.titleShadowOffset, 2);
  }
}
