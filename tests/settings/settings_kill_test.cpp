// Stops a process at random moments while it stores the settings, and
// checks each time that the file is, byte for byte, the one before the
// write or the one after it, and that a write after that still works.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "settings/settings.h"
#include "settings/settings_store.h"
#include "support/files.h"
#include "support/settings_files.h"

namespace {

// The two files the writing process moves between, written out by hand:
// only the five lines change, and the other sections, the comment, the
// unknown key and a large section after ours stay as they are.  The large
// section makes each write long, as a stopped write once lost it.
const std::string kBefore = "; kept\r\n[前]\r\nx=1\r\n[ゆらぽん]\r\n線の数=123\r\nunknown=3\r\n細かさ=456\r\n先頭色=0\r\n"
                            "最後尾色=0\r\n変化量=9\r\n";
const std::string kAfter = "; kept\r\n[前]\r\nx=1\r\n[ゆらぽん]\r\n線の数=7\r\nunknown=3\r\n細かさ=4999\r\n先頭色=1\r\n"
                           "最後尾色=1\r\n変化量=64\r\n";

// The two as the writer leaves them: the settings after the first five
// follow those, as the writer adds them.
std::string BeforeFile() { return Cp932(kBefore) + LaterSettingsLines(Settings{123, 456, 0, 0, 9}); }
std::string AfterFile() { return Cp932(kAfter) + LaterSettingsLines(Settings{7, 4999, 1, 1, 64}); }

std::string LargeSection() {
  std::string section = "[後]\r\n";
  for (int i = 0; section.size() < (1 << 20); ++i) section += "key" + std::to_string(i) + "=" + std::string(60, 'v') + "\r\n";
  return section;
}

std::wstring WriterProgram() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return DirectoryOf(self) + L"\\settings_write_loop.exe";
}

class SettingsKill : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveAllSettings();
    CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  }
  void TearDown() override {
    // Whatever a failed run left read-only must not outlive it.
    SetFileAttributesW(SettingsWritePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW((SettingsWritePath() + L".new").c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((SettingsWritePath() + L".new").c_str());
    RemoveAllSettings();
  }
};

// Writers started ahead, on a thread of their own, each waiting to be told
// to begin: starting a process under Wine takes far longer than a write, so
// the kills do not wait for the starts one by one.
class WriterPool {
 public:
  struct Writer {
    HANDLE process = nullptr;
    HANDLE go = nullptr;
    HANDLE begun = nullptr;
    DWORD startError = 0;
  };

  WriterPool(int total, int ahead) : total_(total), ahead_(ahead), starter_([this] { Start(); }) {}

  ~WriterPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    starter_.join();
    for (Writer& writer : ready_) Close(writer, true);
  }

  // The next writer, started and waiting to begin; process is null when it
  // would not start, with the error in startError.
  Writer Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty(); });
    Writer writer = ready_.front();
    ready_.pop_front();
    changed_.notify_all();
    return writer;
  }

  static void Close(Writer& writer, bool stop) {
    if (writer.process != nullptr) {
      if (stop) TerminateProcess(writer.process, 1);
      WaitForSingleObject(writer.process, 30000);
      CloseHandle(writer.process);
    }
    if (writer.go != nullptr) CloseHandle(writer.go);
    if (writer.begun != nullptr) CloseHandle(writer.begun);
    writer = Writer{};
  }

 private:
  void Start() {
    for (int n = 0; n < total_; ++n) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || static_cast<int>(ready_.size()) < ahead_; });
        if (stopping_) return;
      }
      Writer writer = StartOne(n);
      std::lock_guard<std::mutex> lock(mutex_);
      ready_.push_back(writer);
      changed_.notify_all();
    }
  }

  static Writer StartOne(int n) {
    const std::wstring prefix = L"yurapon-settings-kill-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(n);
    Writer writer;
    writer.begun = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-begun").c_str());
    writer.go = CreateEventW(nullptr, TRUE, FALSE, (prefix + L"-go").c_str());
    std::wstring commandLine = L"\"" + WriterProgram() + L"\" " + prefix + L"-begun " + prefix + L"-go";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // Under a heavily loaded Wine a start now and then fails outright; that
    // says nothing about the store, so it is tried again a few times.
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &process)) {
        CloseHandle(process.hThread);
        writer.process = process.hProcess;
        return writer;
      }
      writer.startError = GetLastError();
      Sleep(100);  // a pause before trying again, not a wait for anything
    }
    return writer;
  }

  const int total_, ahead_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Writer> ready_;
  bool stopping_ = false;
  std::thread starter_;
};

// How long this process takes, just now, to store the settings over a file
// like the test's.
int TimeOneWriteMs(const std::string& file) {
  if (!WriteBytes(SettingsWritePath(), file)) return 0;
  const auto start = std::chrono::steady_clock::now();
  settings = Settings{7, 4999, 1, 1, 64};
  WriteSettings();
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

TEST_F(SettingsKill, AStoppedWriteLeavesTheOldFileOrTheNewOneWhole) {
  const std::string tail = LargeSection();
  const std::string before = BeforeFile() + tail;
  const std::string after = AfterFile() + tail;
  const int kills = 200;
  WriterPool pool(kills, 4);
  std::mt19937 random(20261220);
  int sawBefore = 0, sawAfter = 0;
  int longestDelayMs = 40;
  for (int kill = 0; kill < kills; ++kill) {
    // The moments to stop a writer span its first two writes, however long
    // a write takes on this machine just now: on a busy one a write of this
    // file can take far longer than on a quiet one, and kills that all fall
    // inside the first write would show nothing of the second.
    if (kill % 25 == 0) longestDelayMs = std::max(40, 3 * TimeOneWriteMs(before));
    std::uniform_int_distribution<int> delayMs(0, longestDelayMs);
    ASSERT_TRUE(WriteBytes(SettingsWritePath(), before));
    WriterPool::Writer writer = pool.Take();
    ASSERT_NE(writer.process, nullptr) << "the writer would not start, error " << writer.startError;
    const int delay = delayMs(random);
    SetEvent(writer.go);
    const DWORD begun = WaitForSingleObject(writer.begun, 30000);
    if (begun != WAIT_OBJECT_0) WriterPool::Close(writer, true);
    ASSERT_EQ(begun, WAIT_OBJECT_0) << "the writer did not begin within 30 s of being told to";
    Sleep(static_cast<DWORD>(delay));  // the moment to stop it, not a wait for anything
    TerminateProcess(writer.process, 1);
    ASSERT_EQ(WaitForSingleObject(writer.process, 30000), WAIT_OBJECT_0) << "the stopped writer did not end";
    WriterPool::Close(writer, false);

    const std::string left = ReadBytes(SettingsWritePath());
    if (left == before) {
      ++sawBefore;
    } else if (left == after) {
      ++sawAfter;
    } else {
      ADD_FAILURE() << "kill " << kill << " after " << delay << " ms left " << left.size() << " bytes, neither file";
    }
  }
  // Both show up, so the kills did fall inside writes.
  EXPECT_GT(sawBefore, 0);
  EXPECT_GT(sawAfter, 0);
  std::printf("old file %d times, new file %d times, kills up to %d ms after the start\n", sawBefore, sawAfter,
              longestDelayMs);

  // Whatever the last kill left beside the file, the next write goes through
  // and leaves nothing beside it.
  settings = Settings{};
  WriteSettings();
  settings.lineCount = 0;
  ReadSettings();
  EXPECT_EQ(settings.lineCount, 150);
  EXPECT_FALSE(Exists(SettingsWritePath() + L".new"));
}

TEST_F(SettingsKill, AFileLeftBesideByAStoppedWriteDoesNotStopTheNextOne) {
  const std::wstring beside = SettingsWritePath() + L".new";
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_NORMAL}, DWORD{FILE_ATTRIBUTE_READONLY}}) {
    ASSERT_TRUE(WriteBytes(SettingsWritePath(), BeforeFile()));
    ASSERT_TRUE(WriteBytes(beside, std::string(3000, 'j')));
    SetFileAttributesW(beside.c_str(), attributes);
    settings = Settings{7, 4999, 1, 1, 64};
    WriteSettings();
    EXPECT_EQ(ReadBytes(SettingsWritePath()), AfterFile()) << attributes;
    EXPECT_FALSE(Exists(beside)) << attributes;
    EXPECT_EQ(GetFileAttributesW(SettingsWritePath().c_str()) & FILE_ATTRIBUTE_READONLY, 0u) << attributes;
  }
}

}  // namespace
