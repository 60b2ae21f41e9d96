#include "about/about_layout.h"

#include <algorithm>

namespace {

// The title and version line are centred between the icon column and the
// right margin: 64 on the left, 16 on the right.
constexpr int32_t kHeadingLeft = 64;
constexpr int32_t kRightMargin = 16;
constexpr int32_t kTitleY = 8;
constexpr int32_t kVersionY = 48;
constexpr int32_t kTitleShadowOffset = 2;

// Labels are right-aligned against a common edge; the links start 16 pixels
// after it, and the link column keeps a 16-pixel right margin.
constexpr int32_t kLabelLeft = 16;
constexpr int32_t kLabelToLink = 16;
constexpr int32_t kHomePageRowY = 88;
constexpr int32_t kMailRowY = 112;

// The notice line, a 16-pixel gap and the logo are centred as one group,
// with 16-pixel margins, sitting on the line y = 184.
constexpr int32_t kNoticeGap = 16;
constexpr int32_t kNoticeBaseline = 184;

constexpr PixelRect kIcon = {16, 24, 32, 32};
constexpr int32_t kButtonWidth = 96;
constexpr int32_t kButtonHeight = 24;
constexpr int32_t kButtonY = 200;

constexpr AboutFontHeights kFontHeightsAt96 = {24, 13, 16, 13, 16};

// A DPI that is not positive (a failed query) counts as 96.
int32_t UsableDpi(int32_t dpi) { return dpi > 0 ? dpi : kBaseDpi; }

}  // namespace

int32_t ScaleToDpi(int32_t pixels, int32_t dpi) {
  // Nearest pixel, halves away from zero, as MulDiv rounds.
  const int64_t product = static_cast<int64_t>(pixels) * UsableDpi(dpi);
  const int64_t half = kBaseDpi / 2;
  return static_cast<int32_t>(product >= 0 ? (product + half) / kBaseDpi : (product - half) / kBaseDpi);
}

int32_t WholeScaleForDpi(int32_t dpi) { return std::max<int32_t>(1, ScaleToDpi(1, dpi)); }

AboutFontHeights AboutFontHeightsForDpi(int32_t dpi) {
  const AboutFontHeights& h = kFontHeightsAt96;
  return {ScaleToDpi(h.title, dpi), ScaleToDpi(h.link, dpi), ScaleToDpi(h.version, dpi), ScaleToDpi(h.label, dpi),
          ScaleToDpi(h.notice, dpi)};
}

AboutLayout LayoutAboutBox(const AboutMeasurements& sizes, int32_t desktopWidth, int32_t desktopHeight) {
  return LayoutAboutBox(sizes, desktopWidth, desktopHeight, {kBaseDpi, {0, 0}, {0, 0}});
}

AboutLayout LayoutAboutBox(const AboutMeasurements& sizes, int32_t desktopWidth, int32_t desktopHeight,
                           const AboutScale& scale) {
  const int32_t dpi = UsableDpi(scale.dpi);
  auto px = [dpi](int32_t at96) { return ScaleToDpi(at96, dpi); };

  AboutLayout l = {};
  l.logoScale = WholeScaleForDpi(dpi);
  l.separatorThickness = l.logoScale;
  l.titleShadowOffset = px(kTitleShadowOffset);
  const int32_t logoWidth = kLogoWidth * l.logoScale;
  const int32_t logoHeight = kLogoHeight * l.logoScale;

  const int32_t headingMargins = px(kHeadingLeft) + px(kRightMargin);
  const int32_t linkRowsMargins = px(kLabelLeft) + px(kLabelToLink) + px(kRightMargin);
  const int32_t noticeGroupMargins = px(kRightMargin) + px(kNoticeGap) + logoWidth + px(kRightMargin);

  l.labelWidth = std::max(sizes.hpLabel.cx, sizes.emailLabel.cx);
  l.linkWidth = std::max(sizes.url.cx, sizes.address.cx);
  const int32_t w = std::max({sizes.title.cx + headingMargins, sizes.version.cx + headingMargins,
                              l.labelWidth + l.linkWidth + linkRowsMargins, sizes.note.cx + noticeGroupMargins});
  l.aboutWidth = w;

  // The client area's share of the 96-DPI outer size scales; the frame is
  // whatever the system draws at this DPI.
  const int32_t outerWidth = w + px(kAboutFrameWidth - scale.frameAt96.width) + scale.frame.width;
  const int32_t outerHeight = px(kAboutBoxHeight - scale.frameAt96.height) + scale.frame.height;

  // Integer division truncates toward zero, also when the box is wider than
  // the desktop and the offsets go negative.
  l.box = {(desktopWidth - outerWidth) / 2, (desktopHeight - outerHeight) / 2, outerWidth, outerHeight};

  l.title = {(w - sizes.title.cx - headingMargins) / 2 + px(kHeadingLeft), px(kTitleY)};
  l.version = {(w - sizes.version.cx - headingMargins) / 2 + px(kHeadingLeft), px(kVersionY)};
  l.hpLabel = {l.labelWidth - sizes.hpLabel.cx + px(kLabelLeft), px(kHomePageRowY)};
  l.emailLabel = {l.labelWidth - sizes.emailLabel.cx + px(kLabelLeft), px(kMailRowY)};
  const int32_t baseline = px(kNoticeBaseline);
  l.note = {(w - sizes.note.cx - noticeGroupMargins) / 2 + px(kRightMargin), baseline - sizes.note.cy};
  l.logo = {l.note.x + sizes.note.cx + px(kNoticeGap), baseline - logoHeight, logoWidth, logoHeight};

  const int32_t linkX = l.labelWidth + px(kLabelLeft) + px(kLabelToLink);
  l.icon = {px(kIcon.x), px(kIcon.y), px(kIcon.width), px(kIcon.height)};
  l.homePageLink = {linkX, px(kHomePageRowY), sizes.url.cx, sizes.url.cy};
  l.mailLink = {linkX, px(kMailRowY), sizes.address.cx, sizes.address.cy};
  const int32_t buttonWidth = px(kButtonWidth);
  l.okButton = {(w - buttonWidth) / 2, px(kButtonY), buttonWidth, px(kButtonHeight)};

  l.separatorLeft = px(kSeparatorInset);
  l.separatorRight = w - px(kSeparatorInset);
  l.upperSeparatorY = px(kUpperSeparatorY);
  l.lowerSeparatorY = px(kLowerSeparatorY);
  return l;
}
