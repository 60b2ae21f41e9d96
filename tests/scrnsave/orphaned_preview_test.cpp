#include <gtest/gtest.h>

#include <string>

#include "support/message_pump.h"
#include "support/saver_process.h"

namespace {

// The window host's program, built beside this test.
std::wstring HostProgram() {
  wchar_t self[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"preview_parent_host.exe";
}

// Another process that owns the preview's parent window, and can be killed
// without destroying it, as a crashing control panel would be.
class ParentHost {
 public:
  ParentHost() {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&read_, &write, &inheritable, 0)) return;
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = L"\"" + HostProgram() + L"\"";
    started_ = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                              &info_) != FALSE;
    CloseHandle(write);
  }
  ~ParentHost() {
    if (started_) {
      TerminateProcess(info_.hProcess, 1);
      WaitForSingleObject(info_.hProcess, 5000);
      CloseHandle(info_.hThread);
      CloseHandle(info_.hProcess);
    }
    if (read_ != nullptr) CloseHandle(read_);
  }
  ParentHost(const ParentHost&) = delete;
  ParentHost& operator=(const ParentHost&) = delete;

  // The window the host printed, once its line is complete.
  HWND WaitForWindow(DWORD milliseconds) {
    std::string line;
    const DWORD start = GetTickCount();
    while (started_ && GetTickCount() - start < milliseconds) {
      DWORD available = 0;
      if (!PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr)) break;
      if (available == 0) {
        Sleep(10);
        continue;
      }
      char c = 0;
      DWORD got = 0;
      if (!ReadFile(read_, &c, 1, &got, nullptr) || got == 0) break;
      if (c == '\n') return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(line)));
      line += c;
    }
    return nullptr;
  }

  // Ends the host at once: no window of its is destroyed by the host itself.
  bool Kill() {
    return started_ && TerminateProcess(info_.hProcess, 1) &&
           WaitForSingleObject(info_.hProcess, 5000) == WAIT_OBJECT_0;
  }

 private:
  HANDLE read_ = nullptr;
  PROCESS_INFORMATION info_ = {};
  bool started_ = false;
};

}  // namespace

TEST(OrphanedPreview, EndsWhenTheParentsProcessIsKilled) {
  ParentHost host;
  const HWND parent = host.WaitForWindow(kPatientWaitMs);
  ASSERT_NE(parent, nullptr) << "the host printed no window";
  ASSERT_TRUE(IsWindow(parent));

  SaverProcess saver(L"/p " + std::to_wstring(reinterpret_cast<uintptr_t>(parent)));
  ASSERT_NE(saver.WaitForWindow(kPatientWaitMs, parent), nullptr) << "no preview inside the host's window";

  ASSERT_TRUE(host.Kill());
  EXPECT_EQ(saver.WaitForExit(kPatientWaitMs), 0u) << "the preview outlives its parent's process";
}
