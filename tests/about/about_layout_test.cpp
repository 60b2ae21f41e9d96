#include <gtest/gtest.h>

#include "about/about_layout.h"

namespace {

struct LayoutCase {
  const char* name;
  AboutMeasurements sizes;
  int32_t desktopWidth, desktopHeight;
  // Expected, worked out by hand from the box's rules.
  int32_t aboutWidth;
  PixelRect box;
  PixelPoint title, version, hpLabel, emailLabel, note;
  int32_t logoX, linkX, okX;
};

// sizes: title, version, HP-URL:, E-MAIL:, url, address, note
const LayoutCase kCases[] = {
    {"long notice widens the box",
     {{100, 24}, {150, 16}, {40, 13}, {42, 13}, {180, 13}, {150, 13}, {400, 16}},
     1024, 768,
     582, {217, 252, 590, 264},
     {265, 8}, {240, 48}, {18, 88}, {16, 112}, {16, 168},
     432, 74, 243},
    {"long title",
     {{300, 24}, {120, 16}, {40, 13}, {40, 13}, {100, 13}, {90, 13}, {50, 16}},
     1024, 768,
     380, {318, 252, 388, 264},
     {64, 8}, {154, 48}, {16, 88}, {16, 112}, {90, 168},
     156, 72, 142},
    {"long links, labels of different widths",
     {{80, 24}, {100, 16}, {50, 13}, {45, 13}, {300, 13}, {200, 12}, {100, 16}},
     1024, 768,
     398, {309, 252, 406, 264},
     {183, 8}, {173, 48}, {16, 88}, {21, 112}, {74, 168},
     190, 82, 151},
    {"long version line, odd remainders truncate",
     {{100, 24}, {203, 16}, {40, 13}, {40, 13}, {100, 13}, {100, 13}, {90, 15}},
     1024, 768,
     283, {366, 252, 291, 264},
     {115, 8}, {64, 48}, {16, 88}, {16, 112}, {21, 169},
     127, 72, 93},
    {"box wider and taller than the desktop: offsets truncate toward zero",
     {{100, 24}, {150, 16}, {40, 13}, {42, 13}, {180, 13}, {150, 13}, {400, 16}},
     401, 201,
     582, {-94, -31, 590, 264},
     {265, 8}, {240, 48}, {18, 88}, {16, 112}, {16, 168},
     432, 74, 243},
};

}  // namespace

TEST(AboutLayout, PositionsFromMeasuredSizes) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const AboutLayout l = LayoutAboutBox(c.sizes, c.desktopWidth, c.desktopHeight);
    EXPECT_EQ(l.aboutWidth, c.aboutWidth);
    EXPECT_EQ(l.box.x, c.box.x);
    EXPECT_EQ(l.box.y, c.box.y);
    EXPECT_EQ(l.box.width, c.box.width);
    EXPECT_EQ(l.box.height, c.box.height);
    EXPECT_EQ(l.title.x, c.title.x);
    EXPECT_EQ(l.title.y, c.title.y);
    EXPECT_EQ(l.version.x, c.version.x);
    EXPECT_EQ(l.version.y, c.version.y);
    EXPECT_EQ(l.hpLabel.x, c.hpLabel.x);
    EXPECT_EQ(l.hpLabel.y, c.hpLabel.y);
    EXPECT_EQ(l.emailLabel.x, c.emailLabel.x);
    EXPECT_EQ(l.emailLabel.y, c.emailLabel.y);
    EXPECT_EQ(l.note.x, c.note.x);
    EXPECT_EQ(l.note.y, c.note.y);

    EXPECT_EQ(l.logo.x, c.logoX);
    EXPECT_EQ(l.logo.y, 152);
    EXPECT_EQ(l.logo.width, 134);
    EXPECT_EQ(l.logo.height, 32);

    EXPECT_EQ(l.icon.x, 16);
    EXPECT_EQ(l.icon.y, 24);
    EXPECT_EQ(l.icon.width, 32);
    EXPECT_EQ(l.icon.height, 32);
    EXPECT_EQ(l.homePageLink.x, c.linkX);
    EXPECT_EQ(l.homePageLink.y, 88);
    EXPECT_EQ(l.homePageLink.width, c.sizes.url.cx);
    EXPECT_EQ(l.homePageLink.height, c.sizes.url.cy);
    EXPECT_EQ(l.mailLink.x, c.linkX);
    EXPECT_EQ(l.mailLink.y, 112);
    EXPECT_EQ(l.mailLink.width, c.sizes.address.cx);
    EXPECT_EQ(l.mailLink.height, c.sizes.address.cy);
    EXPECT_EQ(l.okButton.x, c.okX);
    EXPECT_EQ(l.okButton.y, 200);
    EXPECT_EQ(l.okButton.width, 96);
    EXPECT_EQ(l.okButton.height, 24);

    EXPECT_EQ(l.separatorLeft, 8);
    EXPECT_EQ(l.separatorRight, c.aboutWidth - 8);
  }
}

TEST(AboutLayout, LongNoticeKeepsSixteenPixelMarginsAroundNoticeAndLogo) {
  for (int32_t noteWidth : {300, 301, 517, 900}) {
    SCOPED_TRACE(noteWidth);
    AboutMeasurements sizes = {{100, 24}, {150, 16}, {40, 13}, {42, 13}, {180, 13}, {150, 13}, {noteWidth, 17}};
    const AboutLayout l = LayoutAboutBox(sizes, 1024, 768);
    EXPECT_EQ(l.aboutWidth, noteWidth + 182);
    EXPECT_EQ(l.note.x, 16);
    EXPECT_EQ(l.note.y + 17, 184);  // bottom of the notice line
    EXPECT_EQ(l.logo.x - (l.note.x + noteWidth), 16);
    EXPECT_EQ(l.aboutWidth - (l.logo.x + l.logo.width), 16);
    EXPECT_EQ(l.logo.y + l.logo.height, 184);
  }
}
