#include "about/about_layout.h"

#include <algorithm>

namespace {

// The title and version line are centred between the icon column and the
// right margin: 64 on the left, 16 on the right.
constexpr int32_t kHeadingLeft = 64;
constexpr int32_t kHeadingMargins = 80;
constexpr int32_t kRightMargin = 16;
constexpr int32_t kTitleY = 8;
constexpr int32_t kVersionY = 48;

// Labels are right-aligned against a common edge; the links start 16 pixels
// after it.
constexpr int32_t kLabelLeft = 16;
constexpr int32_t kLabelToLink = 16;
constexpr int32_t kLinkRowsMargins = 48;
constexpr int32_t kHomePageRowY = 88;
constexpr int32_t kMailRowY = 112;

// The notice line, a 16-pixel gap and the logo are centred as one group,
// with 16-pixel margins, sitting on the line y = 184.
constexpr int32_t kNoticeGap = 16;
constexpr int32_t kNoticeGroupMargins = kRightMargin + kNoticeGap + kLogoWidth + kRightMargin;
constexpr int32_t kNoticeBaseline = 184;
constexpr int32_t kLogoY = kNoticeBaseline - kLogoHeight;

constexpr PixelRect kIcon = {16, 24, 32, 32};
constexpr int32_t kButtonWidth = 96;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kButtonY = 200;

}  // namespace

AboutLayout LayoutAboutBox(const AboutMeasurements& sizes, int32_t desktopWidth, int32_t desktopHeight) {
  AboutLayout l = {};
  l.labelWidth = std::max(sizes.hpLabel.cx, sizes.emailLabel.cx);
  l.linkWidth = std::max(sizes.url.cx, sizes.address.cx);
  const int32_t w = std::max({sizes.title.cx + kHeadingMargins, sizes.version.cx + kHeadingMargins,
                              l.labelWidth + l.linkWidth + kLinkRowsMargins, sizes.note.cx + kNoticeGroupMargins});
  l.aboutWidth = w;

  // Integer division truncates toward zero, also when the box is wider than
  // the desktop and the offsets go negative.
  l.box = {(desktopWidth - w - kAboutFrameWidth) / 2, (desktopHeight - kAboutBoxHeight) / 2, w + kAboutFrameWidth,
           kAboutBoxHeight};

  l.title = {(w - sizes.title.cx - kHeadingMargins) / 2 + kHeadingLeft, kTitleY};
  l.version = {(w - sizes.version.cx - kHeadingMargins) / 2 + kHeadingLeft, kVersionY};
  l.hpLabel = {l.labelWidth - sizes.hpLabel.cx + kLabelLeft, kHomePageRowY};
  l.emailLabel = {l.labelWidth - sizes.emailLabel.cx + kLabelLeft, kMailRowY};
  l.note = {(w - sizes.note.cx - kNoticeGroupMargins) / 2 + kRightMargin, kNoticeBaseline - sizes.note.cy};
  l.logo = {l.note.x + sizes.note.cx + kNoticeGap, kLogoY, kLogoWidth, kLogoHeight};

  const int32_t linkX = l.labelWidth + kLabelLeft + kLabelToLink;
  l.icon = kIcon;
  l.homePageLink = {linkX, kHomePageRowY, sizes.url.cx, sizes.url.cy};
  l.mailLink = {linkX, kMailRowY, sizes.address.cx, sizes.address.cy};
  l.okButton = {(w - kButtonWidth) / 2, kButtonY, kButtonWidth, kButtonHeight};

  l.separatorLeft = kSeparatorInset;
  l.separatorRight = w - kSeparatorInset;
  return l;
}
