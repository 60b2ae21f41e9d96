// Whether the saver keeps up with its timer at the longest trail, measured in
// one run: first the rate at which an empty window's 10 ms timer fires, then
// the rate at which the real saver window, full screen, draws its frames.
// Then the saver's CPU time per frame against the plain-GDI floor (the same
// frames drawn on the window with a pen and Polyline a segment), the two
// taking turns, at lineCount 150 and 999 and fineness 900 and 4999, frames
// back to back; last, at the default settings, the CPU time per second of
// the two taking turns on the saver's own timer, as a user's machine runs
// them, the X server's share of showing each frame included, and of two
// pixels at the window's far corners and two side by side.
//
//   saver_frame_rate [seconds] [tailColourMode...]
//
// Each timed phase lasts `seconds` (10 unless given); the saver is measured
// once per colour mode named (0 and 1 unless given), with drift.  Under Wine
// the X server and wineserver do part of the work; when YURAPON_XSERVER_PID
// and YURAPON_WINESERVER_PID name them, their CPU time is read from /proc
// through Wine's Z: drive (YURAPON_CLK_TCK gives its tick, 100 unless set).
//
// The settings file is put back as it was.  Exits with 1 when a phase could
// not run to its end (the window did not open, or closed on its own).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "animation/colour_ref.h"
#include "animation/colours.h"
#include "animation/saver_window.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings.h"
#include "settings/settings_store.h"

namespace {

constexpr int32_t kLineCount = 999;
constexpr double kDefaultSeconds = 10;
// Frames drawn one after another with no timer, to see what one costs.
constexpr int kBackToBackFrames = 200;
constexpr double kSettleSeconds = 0.5;

double WallSeconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double FileTimeSeconds(const FILETIME& t) {
  ULARGE_INTEGER value;
  value.LowPart = t.dwLowDateTime;
  value.HighPart = t.dwHighDateTime;
  return static_cast<double>(value.QuadPart) / 1e7;
}

double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  return FileTimeSeconds(kernel) + FileTimeSeconds(user);
}

unsigned long EnvironmentNumber(const char* name, unsigned long otherwise) {
  char text[32];
  const DWORD length = GetEnvironmentVariableA(name, text, sizeof text);
  if (length == 0 || length >= sizeof text) return otherwise;
  return std::strtoul(text, nullptr, 10);
}

// A Unix process whose CPU time counts toward the saver's frames.
struct Helper {
  const char* name;
  unsigned long pid;  // 0: not watched
};

// User plus system time of a Unix process, from fields 14 and 15 of its
// /proc stat line.  False when the file cannot be read (not under Wine).
bool UnixCpuSeconds(unsigned long pid, double* seconds) {
  const std::wstring path = L"Z:\\proc\\" + std::to_wstring(pid) + L"\\stat";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char line[1024];
  DWORD got = 0;
  const BOOL read = ReadFile(file, line, sizeof line - 1, &got, nullptr);
  CloseHandle(file);
  if (!read || got == 0) return false;
  line[got] = '\0';
  // The command name may hold spaces; the fields after it do not.
  const char* p = std::strrchr(line, ')');
  if (p == nullptr) return false;
  ++p;
  for (int field = 3; field < 14; ++field) {
    while (*p == ' ') ++p;
    while (*p != ' ' && *p != '\0') ++p;
  }
  char* end = nullptr;
  const unsigned long long user = std::strtoull(p, &end, 10);
  const unsigned long long system = std::strtoull(end, &end, 10);
  const double tick = static_cast<double>(EnvironmentNumber("YURAPON_CLK_TCK", 100));
  *seconds = static_cast<double>(user + system) / tick;
  return true;
}

std::vector<Helper> WatchedHelpers() {
  return {{"Xvfb", EnvironmentNumber("YURAPON_XSERVER_PID", 0)},
          {"wineserver", EnvironmentNumber("YURAPON_WINESERVER_PID", 0)}};
}

struct Sample {
  double wall = 0;
  double process = 0;
  std::vector<double> helpers;  // negative: not available
};

Sample Take() {
  Sample s;
  s.wall = WallSeconds();
  s.process = ProcessCpuSeconds();
  for (const Helper& helper : WatchedHelpers()) {
    double seconds = -1;
    if (helper.pid == 0 || !UnixCpuSeconds(helper.pid, &seconds)) seconds = -1;
    s.helpers.push_back(seconds);
  }
  return s;
}

// "<frames> frames in <s> s = <rate>/s; CPU ms per frame: ..."; returns the rate.
double Report(const char* what, long frames, const Sample& from, const Sample& to) {
  const double elapsed = to.wall - from.wall;
  const double rate = elapsed > 0 ? frames / elapsed : 0;
  const double perFrame = frames > 0 ? 1000.0 / frames : 0;
  std::printf("%-40s %6ld frames in %6.2f s = %6.1f/s; CPU ms per frame: process %.2f", what, frames, elapsed, rate,
              (to.process - from.process) * perFrame);
  const std::vector<Helper> helpers = WatchedHelpers();
  for (size_t i = 0; i < helpers.size(); ++i) {
    if (from.helpers[i] >= 0 && to.helpers[i] >= 0) {
      std::printf(", %s %.2f", helpers[i].name, (to.helpers[i] - from.helpers[i]) * perFrame);
    }
  }
  std::printf("\n");
  std::fflush(stdout);
  return rate;
}

// Dispatches this thread's messages for `seconds`, as the saver's own loop
// does, counting the WM_TIMER messages that reach `window`.  False when the
// window went away (or the quit message came) before the time was up.
bool Pump(HWND window, double seconds, long* timerMessages, const std::function<void()>& afterEach = [] {}) {
  const double end = WallSeconds() + seconds;
  for (;;) {
    const double left = end - WallSeconds();
    if (left <= 0) return true;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left * 1000) + 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (WallSeconds() < end && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return false;
      if (message.message == WM_TIMER && message.hwnd == window) ++*timerMessages;
      TranslateMessage(&message);
      DispatchMessageW(&message);
      afterEach();
      if (!IsWindow(window)) return false;
    }
  }
}

LRESULT CALLBACK EmptyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The rate the system timer delivers to a window that does nothing with it;
// 0 when it could not be measured.
double MeasureTimer(double seconds) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = EmptyWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"YuraponEmptyTimerWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
  if (window == nullptr) {
    std::printf("timer: the empty window could not be created\n");
    return 0;
  }
  SetTimer(window, kTimerId, kFramePeriodMs, nullptr);
  long ignored = 0;
  Pump(window, kSettleSeconds, &ignored);
  long ticks = 0;
  const Sample from = Take();
  const bool whole = Pump(window, seconds, &ticks);
  const Sample to = Take();
  KillTimer(window, kTimerId);
  DestroyWindow(window);
  const double rate = Report("empty window, 10 ms timer", ticks, from, to);
  return whole ? rate : 0;
}

void StoreSettings(int32_t tailColourMode) {
  settings = Settings{};
  settings.lineCount = kLineCount;
  settings.headColourDrift = 1;
  settings.tailColourMode = tailColourMode;
  WriteSettings();
}

// Takes the saver window down as the system would and swallows the quit
// message its animation posts.
void Close(HWND saver) {
  if (IsWindow(saver)) DestroyWindow(saver);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message != WM_QUIT) DispatchMessageW(&message);
  }
}

// Where a frame's time goes: its pens on their own (created, selected,
// deselected, deleted), then its lines on their own, drawn with one pen.
void MeasureDrawingCalls(HWND saver, const std::string& mode) {
  const std::vector<Segment>& trail = CurrentAnimation().trail;
  HDC dc = GetDC(saver);
  const Sample from = Take();
  for (int frame = 0; frame < kBackToBackFrames; ++frame) {
    for (const Segment& segment : trail) {
      HPEN pen = CreatePen(PS_SOLID, 1, ToColorRef(segment.red, segment.green, segment.blue));
      HGDIOBJ previous = SelectObject(dc, pen);
      SelectObject(dc, previous);
      DeleteObject(pen);
    }
  }
  const Sample pensDone = Take();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ previous = SelectObject(dc, pen);
  for (int frame = 0; frame < kBackToBackFrames; ++frame) {
    for (const Segment& segment : trail) {
      const POINT ends[2] = {{segment.x1, segment.y1}, {segment.x2, segment.y2}};
      Polyline(dc, ends, 2);
    }
  }
  GdiFlush();
  const Sample linesDone = Take();
  SelectObject(dc, previous);
  DeleteObject(pen);
  ReleaseDC(saver, dc);
  Report(("  " + mode + ", only the pens").c_str(), kBackToBackFrames, from, pensDone);
  Report(("  " + mode + ", only the lines").c_str(), kBackToBackFrames, pensDone, linesDone);
}

// One full-screen saver run at the given colour mode.  False when it could
// not be measured to the end.
bool MeasureSaver(int32_t tailColourMode, double seconds, double timerRate) {
  StoreSettings(tailColourMode);
  HWND saver = CreateScreenSaverWindow(SaverMode::Saver, nullptr, VirtualScreenRect());
  if (saver == nullptr) {
    std::printf("saver: the window could not be created\n");
    return false;
  }
  const AnimationState& animation = CurrentAnimation();
  RECT client;
  GetClientRect(saver, &client);
  std::printf("saver window %ldx%ld, lineCount %d, fineness %d, headColourDrift %d, tailColourMode %d\n",
              static_cast<long>(client.right), static_cast<long>(client.bottom), animation.settings.lineCount,
              animation.settings.fineness, animation.settings.headColourDrift, animation.settings.tailColourMode);
  if (animation.settings.lineCount != kLineCount || animation.settings.tailColourMode != tailColourMode) {
    std::printf("saver: the settings written were not the ones read\n");
    Close(saver);
    return false;
  }

  // Frames are cheap while the trail is still short; fill it first.
  for (int32_t i = 0; i <= kLineCount; ++i) StepFrame();
  long ignored = 0;
  bool alive = Pump(saver, kSettleSeconds, &ignored);

  const Sample burstFrom = Take();
  for (int i = 0; alive && i < kBackToBackFrames; ++i) StepFrame();
  GdiFlush();
  const Sample burstTo = Take();
  alive = alive && Pump(saver, kSettleSeconds, &ignored);

  // The animation's own counter, as a check on the count of timer messages.
  const int32_t counterPeriod = animation.settings.fineness + 1;
  int32_t lastCounter = animation.frameCounter;
  long counted = 0;
  const auto follow = [&] {
    if (!IsWindow(saver)) return;
    counted += (animation.frameCounter - lastCounter + counterPeriod) % counterPeriod;
    lastCounter = animation.frameCounter;
  };
  long frames = 0;
  const Sample from = Take();
  if (alive) alive = Pump(saver, seconds, &frames, follow);
  const Sample to = Take();

  const std::string mode = "tailColourMode " + std::to_string(tailColourMode);
  Report(("  " + mode + ", frames back to back").c_str(), kBackToBackFrames, burstFrom, burstTo);
  if (alive && IsWindow(saver)) MeasureDrawingCalls(saver, mode);
  Close(saver);
  const double rate = Report(("  " + mode + ", on the timer").c_str(), frames, from, to);
  if (!alive) {
    std::printf("  the saver window closed on its own after %.2f s and %ld frames; no figures\n", to.wall - from.wall,
                frames);
    return false;
  }
  if (counted != frames) {
    std::printf("  the frame counter moved %ld times for %ld timer messages\n", counted, frames);
  }
  if (timerRate > 0) {
    std::printf("  ratio of saver frames to timer ticks: %.3f (%s)\n", rate / timerRate,
                rate / timerRate >= 0.95 ? "keeps up" : "falls behind");
  }
  std::fflush(stdout);
  return true;
}

// All CPU time a sample counts: the process's and its helpers'.
double TotalCpu(const Sample& s) {
  double total = s.process;
  for (double helper : s.helpers) total += helper > 0 ? helper : 0;
  return total;
}

// The full-screen saver window with these settings, the rest at their
// defaults; nullptr, said under `what`, when it could not be made.
HWND OpenSaver(int32_t lineCount, int32_t fineness, const char* what) {
  settings = Settings{};
  settings.lineCount = lineCount;
  settings.fineness = fineness;
  WriteSettings();
  HWND saver = CreateScreenSaverWindow(SaverMode::Saver, nullptr, VirtualScreenRect());
  if (saver == nullptr) std::printf("%s: the window could not be created\n", what);
  return saver;
}

// The saver's frames against the floor's, `rounds` turns each of at least
// `framesPerTurn` frames back to back, at one setting; false when the
// window could not be made or went.  A turn lasts at least `turnSeconds`:
// CPU time under Wine comes in ticks of 10 ms, and a cheap frame's turn of
// a few hundred milliseconds would be measured to no better than a tenth.
bool CompareWithFloor(int32_t lineCount, int32_t fineness, int framesPerTurn, double turnSeconds, int rounds) {
  HWND saver = OpenSaver(lineCount, fineness, "floor");
  if (saver == nullptr) return false;
  KillTimer(saver, kTimerId);
  RECT client;
  GetClientRect(saver, &client);
  long ignored = 0;
  bool alive = Pump(saver, kSettleSeconds, &ignored);
  for (int32_t i = 0; alive && i <= lineCount; ++i) StepFrame();
  const double start = WallSeconds();
  for (int i = 0; alive && i < framesPerTurn; ++i) StepFrame();
  GdiFlush();
  const double perFrame = (WallSeconds() - start) / framesPerTurn;
  if (perFrame > 0) framesPerTurn = std::max(framesPerTurn, static_cast<int>(turnSeconds / perFrame) + 1);
  std::vector<double> ratios;
  double saverCpu = 0, floorCpu = 0;
  for (int round = 0; alive && round < rounds; ++round) {
    const Sample a = Take();
    for (int i = 0; i < framesPerTurn; ++i) StepFrame();
    GdiFlush();
    alive = Pump(saver, 0.05, &ignored);
    const Sample b = Take();
    for (int i = 0; i < framesPerTurn; ++i) StepFrameWithPens();
    GdiFlush();
    alive = alive && Pump(saver, 0.05, &ignored);
    const Sample c = Take();
    saverCpu += TotalCpu(b) - TotalCpu(a);
    floorCpu += TotalCpu(c) - TotalCpu(b);
    if (TotalCpu(c) > TotalCpu(b)) ratios.push_back((TotalCpu(b) - TotalCpu(a)) / (TotalCpu(c) - TotalCpu(b)));
  }
  Close(saver);
  if (!alive || ratios.empty()) {
    std::printf("floor: the saver window closed on its own; no figures\n");
    return false;
  }
  std::sort(ratios.begin(), ratios.end());
  const double frames = static_cast<double>(framesPerTurn) * rounds;
  std::printf("%ldx%ld lineCount %4d fineness %4d: CPU ms per frame (all processes) saver %6.2f, GDI floor %6.2f; "
              "saver/floor median %.2f (%.2f to %.2f over %d rounds of %d frames)\n",
              static_cast<long>(client.right), static_cast<long>(client.bottom), lineCount, fineness,
              saverCpu * 1000 / frames, floorCpu * 1000 / frames, ratios[ratios.size() / 2], ratios.front(),
              ratios.back(), rounds, framesPerTurn);
  std::fflush(stdout);
  return true;
}

// What the saver window's timer does in a turn: the saver's frame; the
// plain-GDI floor's (a pen a segment); only one pixel at each of the
// window's far corners, which Wine shows as one box around both: the whole
// window, what showing any frame that spans it costs, drawn or not; or,
// to compare, the same two pixels side by side, a box of two pixels.
enum class TimerWork { kSaver, kFloor, kCorners, kSideBySide };
TimerWork timerWork = TimerWork::kSaver;
WNDPROC saverProc = nullptr;

LRESULT CALLBACK TurnTakingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kTimerId && timerWork != TimerWork::kSaver) {
    if (timerWork == TimerWork::kFloor) {
      StepFrameWithPens();
    } else {
      RECT client;
      GetClientRect(window, &client);
      HDC dc = GetDC(window);
      static int shade = 0;
      shade = (shade + 1) % 200;
      SetPixelV(dc, 0, 0, RGB(shade, 0, 0));
      if (timerWork == TimerWork::kCorners) {
        SetPixelV(dc, client.right - 1, client.bottom - 1, RGB(shade, 0, 0));
      } else {
        SetPixelV(dc, 1, 0, RGB(shade, 0, 0));
      }
      ReleaseDC(window, dc);
    }
    return 0;
  }
  return CallWindowProcW(saverProc, window, message, wParam, lParam);
}

// CPU time per second, and frames, of one kind of turn, summed over rounds.
struct TurnTotals {
  explicit TurnTotals(const char* turnName) : name(turnName) {}
  const char* name;
  double wall = 0;
  long frames = 0;
  Sample cpu;
  std::vector<double> perSecond;  // all processes, each round
};

// The saver's CPU time per second against the floor's as the user's
// machine spends it: on the 10 ms timer, the thread idle between frames,
// which is when Wine puts what a window drew on the X server's screen, so
// the X server's share is the one a running saver costs.  The two pairs
// of pixels take turns as well.  `rounds` rounds of turns of `turnSeconds`.
bool CompareOnTimer(int32_t lineCount, int32_t fineness, double turnSeconds, int rounds) {
  HWND saver = OpenSaver(lineCount, fineness, "floor on the timer");
  if (saver == nullptr) return false;
  saverProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(saver, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TurnTakingProc)));
  RECT client;
  GetClientRect(saver, &client);
  long frames = 0;
  timerWork = TimerWork::kSaver;
  bool alive = Pump(saver, kSettleSeconds, &frames);
  for (int32_t i = 0; alive && i <= lineCount; ++i) StepFrame();
  const size_t helperCount = WatchedHelpers().size();
  std::vector<std::pair<TimerWork, TurnTotals>> turns = {{TimerWork::kSaver, TurnTotals("saver")},
                                                         {TimerWork::kFloor, TurnTotals("GDI floor")},
                                                         {TimerWork::kCorners, TurnTotals("two corner pixels")},
                                                         {TimerWork::kSideBySide, TurnTotals("two pixels beside")}};
  for (auto& turn : turns) turn.second.cpu.helpers.assign(helperCount, 0);
  for (int round = 0; alive && round < rounds; ++round) {
    for (auto& [work, totals] : turns) {
      timerWork = work;
      long ticks = 0;
      const Sample from = Take();
      alive = alive && Pump(saver, turnSeconds, &ticks);
      const Sample to = Take();
      const double wall = to.wall - from.wall;
      totals.wall += wall;
      totals.frames += ticks;
      totals.cpu.process += to.process - from.process;
      for (size_t i = 0; i < helperCount; ++i) totals.cpu.helpers[i] += to.helpers[i] - from.helpers[i];
      if (wall > 0) totals.perSecond.push_back((TotalCpu(to) - TotalCpu(from)) / wall);
    }
  }
  timerWork = TimerWork::kSaver;
  Close(saver);
  if (!alive || turns[1].second.perSecond.empty()) {
    std::printf("floor on the timer: the saver window closed on its own; no figures\n");
    return false;
  }
  std::printf("%ldx%ld lineCount %4d fineness %4d on the timer, %d rounds of %.1f s turns:\n",
              static_cast<long>(client.right), static_cast<long>(client.bottom), lineCount, fineness, rounds,
              turnSeconds);
  const std::vector<Helper> helpers = WatchedHelpers();
  const std::vector<double>& floorRounds = turns[1].second.perSecond;
  for (const auto& [work, totals] : turns) {
    std::printf("  %-18s CPU ms per second %6.1f (process %.1f", totals.name, TotalCpu(totals.cpu) * 1000 / totals.wall,
                totals.cpu.process * 1000 / totals.wall);
    for (size_t i = 0; i < helpers.size(); ++i) {
      std::printf(", %s %.1f", helpers[i].name, totals.cpu.helpers[i] * 1000 / totals.wall);
    }
    std::printf("), %.1f frames/s", totals.frames / totals.wall);
    if (work != TimerWork::kFloor) {
      // Each round's turn against the floor's turn of the same round.
      std::vector<double> ratios;
      for (size_t r = 0; r < totals.perSecond.size() && r < floorRounds.size(); ++r) {
        if (floorRounds[r] > 0) ratios.push_back(totals.perSecond[r] / floorRounds[r]);
      }
      std::sort(ratios.begin(), ratios.end());
      if (!ratios.empty()) {
        std::printf("; /floor median %.2f (%.2f to %.2f)", ratios[ratios.size() / 2], ratios.front(), ratios.back());
      }
    }
    std::printf("\n");
  }
  std::fflush(stdout);
  return true;
}

// The settings file as it stood before the run, put back afterwards.
class SavedFile {
 public:
  explicit SavedFile(std::wstring path) : path_(std::move(path)) {
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    existed_ = true;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes_.append(buffer, got);
    CloseHandle(file);
  }
  ~SavedFile() {
    if (!existed_) {
      DeleteFileW(path_.c_str());
      return;
    }
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes_.data(), static_cast<DWORD>(bytes_.size()), &written, nullptr);
    CloseHandle(file);
  }
  SavedFile(const SavedFile&) = delete;
  SavedFile& operator=(const SavedFile&) = delete;

 private:
  std::wstring path_;
  bool existed_ = false;
  std::string bytes_;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = kDefaultSeconds;
  if (argc > 1) seconds = std::atof(argv[1]);
  if (seconds <= 0) seconds = kDefaultSeconds;
  std::vector<int32_t> modes;
  for (int i = 2; i < argc; ++i) modes.push_back(std::atoi(argv[i]));
  if (modes.empty()) modes = {0, 1};

  const SavedFile saved(SettingsWritePath());
  const double timerRate = MeasureTimer(seconds);
  bool whole = timerRate > 0;
  for (int32_t mode : modes) whole = MeasureSaver(mode, seconds, timerRate) && whole;
  // Turns long enough to outweigh the pump between them and the CPU
  // clock's tick, five rounds.
  const int framesPerTurn = std::max(10, static_cast<int>(seconds * 40));
  for (int32_t lineCount : {150, 999}) {
    for (int32_t fineness : {900, 4999}) {
      whole = CompareWithFloor(lineCount, fineness, framesPerTurn, seconds / 10, 5) && whole;
    }
  }
  // The defaults, as a user's machine runs them.
  const Settings defaults;
  whole = CompareOnTimer(defaults.lineCount, defaults.fineness, seconds / 5, 5) && whole;
  return whole ? 0 : 1;
}
