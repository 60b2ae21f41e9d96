#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "about/about_box_harness.h"
#include "dpi/dpi_report.h"
#include "dpi/dpi_session.h"
#include "support/dialog_controls.h"
#include "support/message_pump.h"
#include "support/screen_capture.h"

// The About box opened at 96, 120, 144 and 192 DPI.  Each DPI runs in a
// child process (Wine takes the DPI at process start); the child records
// where the box, its controls and its drawn texts ended up, and the parent
// compares every margin with the box's own margins at 96 DPI.

namespace {

constexpr int kDpis[] = {96, 120, 144, 192};

// WM_DPICHANGED, which the headers declare only for newer Windows targets.
constexpr UINT kDpiChanged = 0x02E0;

// The whole factor a picture grows by: 96 and 120 DPI draw it 1:1, 144 and
// 192 DPI twice.
int PictureFactor(int dpi) { return dpi >= 144 ? 2 : 1; }

// The bounding box of the pixels for which `take` holds, empty if none.
RECT BoundsOf(const Capture& c, const std::function<bool(int, int, COLORREF)>& take) {
  RECT r = {c.width, c.height, 0, 0};
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      if (!take(x, y, c.at(x, y))) continue;
      r.left = std::min<LONG>(r.left, x);
      r.top = std::min<LONG>(r.top, y);
      r.right = std::max<LONG>(r.right, x + 1);
      r.bottom = std::max<LONG>(r.bottom, y + 1);
    }
  }
  return r;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Every run of logo red along a row or a column is a whole number of
// picture pixels long: the logo was scaled by repeating pixels.
bool RedRunsAreWhole(const Capture& c, const RECT& logo, int factor) {
  const COLORREF red = RGB(255, 0, 0);
  for (int pass = 0; pass < 2; ++pass) {
    const bool rows = pass == 0;
    const int outer = rows ? logo.bottom - logo.top : logo.right - logo.left;
    const int inner = rows ? logo.right - logo.left : logo.bottom - logo.top;
    for (int i = 0; i < outer; ++i) {
      int run = 0;
      for (int j = 0; j <= inner; ++j) {
        const bool isRed = j < inner && (rows ? c.at(logo.left + j, logo.top + i) : c.at(logo.left + i, logo.top + j)) == red;
        if (isRed) {
          ++run;
        } else if (run > 0) {
          if (run % factor != 0) return false;
          run = 0;
        }
      }
    }
  }
  return true;
}

// The box's client area as drawn, even where the box is wider than the
// screen: it is moved left a screen's width at a time and read in slices.
Capture CaptureWholeClient(OpenAboutBox& box) {
  HWND dialog = box.dialog();
  RECT outer, client;
  GetWindowRect(dialog, &outer);
  GetClientRect(dialog, &client);
  POINT origin = {0, 0};
  ClientToScreen(dialog, &origin);
  const int frameLeft = origin.x - outer.left;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  Capture whole;
  whole.width = client.right;
  whole.height = client.bottom;
  whole.pixels.assign(static_cast<size_t>(whole.width) * whole.height, 0);
  for (int done = 0; done < whole.width; done += screenWidth) {
    SetWindowPos(dialog, nullptr, -done - frameLeft, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    box.WaitUntilPainted(dialog);
    const Capture part = CaptureClient(dialog);
    for (int y = 0; y < whole.height; ++y) {
      for (int x = done; x < std::min(done + screenWidth, whole.width); ++x) {
        whole.pixels[static_cast<size_t>(y) * whole.width + x] = part.at(x, y);
      }
    }
  }
  SetWindowPos(dialog, nullptr, outer.left, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  box.WaitUntilPainted(dialog);
  return whole;
}

// Where the box and its controls are, as the children record them.
Boxes Placement(const OpenAboutBox& box) {
  Boxes boxes;
  RECT outer, client;
  GetWindowRect(box.dialog(), &outer);
  GetClientRect(box.dialog(), &client);
  boxes["outer"] = outer;
  boxes["client"] = client;
  boxes["icon"] = ClientRectOf(box.control(IDC_ABOUT_ICON));
  boxes["home-page-link"] = ClientRectOf(box.control(IDC_HOME_PAGE_LINK));
  boxes["mail-link"] = ClientRectOf(box.control(IDC_MAIL_LINK));
  boxes["ok"] = ClientRectOf(box.control(IDOK));
  return boxes;
}

// The client area is left out: a message sent by hand does not make Wine
// draw the frame at the new DPI, as Windows does when the box really moves.
RECT Union(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Everything the box shows but its separators: texts, logo and controls.
RECT ContentOf(const Boxes& boxes) {
  RECT r = boxes.at("title");
  for (const char* name : {"link-text", "logo", "black-text", "icon", "home-page-link", "mail-link", "ok"}) {
    r = Union(r, boxes.at(name));
  }
  return r;
}

}  // namespace

// Runs only as a child, at the DPI the parent chose.
TEST(AboutBoxAtDpi, Records) {
  const int dpi = ChildDpi();
  if (dpi == 0) GTEST_SKIP() << "runs as a child of AboutBoxDpi";
  HDC screen = GetDC(nullptr);
  ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSY), dpi) << "Wine did not take the DPI from LogPixels";
  ReleaseDC(nullptr, screen);

  OpenAboutBox box;
  ASSERT_NE(box.dialog(), nullptr);
  Boxes boxes = Placement(box);

  const Capture c = CaptureWholeClient(box);
  const COLORREF background = GetSysColor(COLOR_3DFACE);
  const RECT icon = boxes["icon"], ok = boxes["ok"];
  auto outsideControls = [&](int x, int y) { return !Inside(icon, x, y) && !Inside(ok, x, y); };
  boxes["title"] = BoundsOf(c, [](int, int, COLORREF p) { return p == RGB(0, 0, 96); });
  boxes["link-text"] = BoundsOf(c, [](int, int, COLORREF p) { return p == RGB(0, 0, 255); });
  boxes["logo"] = BoundsOf(c, [&](int x, int y, COLORREF p) { return p == RGB(255, 0, 0) && outsideControls(x, y); });
  boxes["black-text"] = BoundsOf(c, [&](int x, int y, COLORREF p) { return p == RGB(0, 0, 0) && outsideControls(x, y); });
  boxes["everything"] = BoundsOf(c, [&](int, int, COLORREF p) { return p != background; });
  WriteReport(Widen(EnvironmentValue("YURAPON_CHILD_REPORT")), boxes);

  for (const char* drawn : {"title", "link-text", "logo", "black-text"}) {
    EXPECT_LT(boxes[drawn].left, boxes[drawn].right) << drawn << " is not drawn";
  }
  EXPECT_TRUE(RedRunsAreWhole(c, boxes["logo"], PictureFactor(dpi))) << "the logo is not scaled by whole pixels";
}

TEST(AboutBoxDpi, EverythingInsideWithTheMarginsItHasAt96) {
  if (ChildDpi() != 0) GTEST_SKIP();
  std::map<int, Boxes> at;
  for (int dpi : kDpis) {
    const std::wstring report = TempFile(L"yurapon-about-dpi.txt");
    DeleteFileW(report.c_str());
    ASSERT_EQ(RunChildAt(dpi, "AboutBoxAtDpi.*", report), 0u) << "child at " << dpi << " DPI failed";
    at[dpi] = ReadReport(report);
    DeleteFileW(report.c_str());
    ASSERT_FALSE(at[dpi].empty()) << dpi;
    const RECT o = at[dpi]["outer"], cl = at[dpi]["client"];
    std::printf("%d DPI: box %ld x %ld, client %ld x %ld\n", dpi, o.right - o.left, o.bottom - o.top, cl.right,
                cl.bottom);
  }

  Boxes& base = at[96];
  base["content"] = ContentOf(base);
  for (int dpi : kDpis) {
    Boxes& now = at[dpi];
    now["content"] = ContentOf(now);
    const RECT client = now.at("client");
    const RECT c96 = base.at("client");
    for (const auto& [name, r] : now) {
      if (name == "outer" || name == "client") continue;
      SCOPED_TRACE(name + " at " + std::to_string(dpi) + " DPI");
      EXPECT_GE(r.left, 0) << "outside the box on the left";
      EXPECT_GE(r.top, 0) << "outside the box at the top";
      EXPECT_LE(r.right, client.right) << "outside the box on the right";
      EXPECT_LE(r.bottom, client.bottom) << "outside the box at the bottom";
    }
    // The margins around all there is to see, and around all but the
    // separators, are those at 96 DPI scaled; glyphs do not grow exactly in
    // proportion, so allow two pixels at 96.
    const int slack = MulDiv(2, dpi, 96);
    for (const char* name : {"content", "everything"}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(dpi) + " DPI");
      const RECT r96 = base.at(name), r = now.at(name);
      const int margins96[4] = {int(r96.left), int(r96.top), int(c96.right - r96.right), int(c96.bottom - r96.bottom)};
      const int margins[4] = {int(r.left), int(r.top), int(client.right - r.right), int(client.bottom - r.bottom)};
      const char* sides[4] = {"left", "top", "right", "bottom"};
      for (int side = 0; side < 4; ++side) {
        EXPECT_GE(margins[side], MulDiv(margins96[side], dpi, 96) - slack)
            << sides[side] << " margin " << margins[side] << ", " << margins96[side] << " at 96 DPI";
      }
    }
    // The box's height is all lengths of the box's own, so it scales exactly.
    EXPECT_GE(client.bottom, MulDiv(c96.bottom, dpi, 96) - 1) << dpi;
  }
}

namespace {

void ExpectSamePlacement(const Boxes& got, const Boxes& want, const std::string& what) {
  auto size = [](const RECT& r) { return std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top); };
  EXPECT_EQ(size(got.at("outer")), size(want.at("outer"))) << what << ": the box";
  for (const char* name : {"icon", "home-page-link", "mail-link", "ok"}) {
    const RECT g = got.at(name), w = want.at(name);
    EXPECT_TRUE(g.left == w.left && g.top == w.top && g.right == w.right && g.bottom == w.bottom)
        << what << ": " << name << " is (" << g.left << ", " << g.top << ")-(" << g.right << ", " << g.bottom
        << "), opened at that DPI (" << w.left << ", " << w.top << ")-(" << w.right << ", " << w.bottom << ")";
  }
}

// The centre of a rectangle.
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

// Moved to a monitor of 192 DPI and back, the box is laid out as if it had
// been opened there: the same as a box opened by a process at 192 DPI, and
// the same as at first on the way back, centred where the system suggests.
TEST(AboutBoxDpi, MovedToAnotherDpiItIsLaidOutForThatDpi) {
  if (ChildDpi() != 0) GTEST_SKIP();
  HDC screen = GetDC(nullptr);
  const int ownDpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  ASSERT_EQ(ownDpi, 96) << "the prefix is not at 96 DPI";

  const std::wstring report = TempFile(L"yurapon-about-dpi.txt");
  ASSERT_EQ(RunChildAt(192, "AboutBoxAtDpi.*", report), 0u);
  const Boxes at192 = ReadReport(report);
  DeleteFileW(report.c_str());
  ASSERT_FALSE(at192.empty());

  OpenAboutBox box;
  ASSERT_NE(box.dialog(), nullptr);
  const Boxes at96 = Placement(box);

  // The system suggests a rectangle at the new DPI; the box centres itself on it.
  RECT suggested = at96.at("outer");
  suggested.right = suggested.left + 2 * (suggested.right - suggested.left);
  suggested.bottom = suggested.top + 2 * (suggested.bottom - suggested.top);
  SendMessageW(box.dialog(), kDpiChanged, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  box.WaitUntilPainted();
  const Boxes moved = Placement(box);
  ExpectSamePlacement(moved, at192, "moved to 192 DPI");
  const POINT c = Centre(moved.at("outer")), s = Centre(suggested);
  EXPECT_LE(std::abs(c.x - s.x), 1);
  EXPECT_LE(std::abs(c.y - s.y), 1);

  RECT back = at96.at("outer");
  SendMessageW(box.dialog(), kDpiChanged, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&back));
  box.WaitUntilPainted();
  const Boxes returned = Placement(box);
  ExpectSamePlacement(returned, at96, "back at 96 DPI");
  EXPECT_EQ(returned.at("outer").left, at96.at("outer").left);
  EXPECT_EQ(returned.at("outer").top, at96.at("outer").top);
}

// For docs/: shows the box at the prefix's DPI and writes its outer
// rectangle to YURAPON_DPI_SCREENSHOT, then waits until the caller has taken
// the picture and deleted the file.
TEST(AboutBoxScreenshot, AtThisDpi) {
  const std::string path = EnvironmentValue("YURAPON_DPI_SCREENSHOT");
  if (path.empty()) GTEST_SKIP() << "YURAPON_DPI_SCREENSHOT not set";
  OpenAboutBox box;
  ASSERT_NE(box.dialog(), nullptr);
  RECT r;
  GetWindowRect(box.dialog(), &r);
  Boxes boxes = {{"outer", r}};
  WriteReport(Widen(path), boxes);
  EXPECT_TRUE(PumpUntil([&] { return !Exists(Widen(path)); }, 30000));
}
