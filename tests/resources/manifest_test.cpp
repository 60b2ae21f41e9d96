/*
 * Opens the manifest embedded in the built saver as an activation context and checks its DPI
 * settings, its list of supported Windows versions and its assembly count. The fixture creates a
 * context before each test and releases it afterwards. Text settings come back through one helper;
 * variable-length binary blocks come back as raw bytes from another, which the tests cast to the
 * matching struct after checking that they are not empty.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

// The built .scr's embedded manifest, read through the system's own
// activation-context parser, as the loader reads it when the saver starts.
class Manifest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = Widen(EnvironmentValue("YURAPON_SCR"));
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    // Without this flag lpResourceName is ignored. ID 1 is where an executable's own process
    // manifest lives.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path_.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    context_ = CreateActCtxW(&request);
    ASSERT_NE(context_, INVALID_HANDLE_VALUE) << "no manifest the loader accepts, error " << GetLastError();
  }
  void TearDown() override {
    // Runs even after the assertion in SetUp has failed, so there may be no context to release.
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }

  // A windowsSettings value, or "<missing>".
  std::wstring Setting(const wchar_t* space, const wchar_t* name) {
    using QuerySettings = BOOL(WINAPI*)(DWORD, HANDLE, PCWSTR, PCWSTR, PWSTR, SIZE_T, SIZE_T*);
    // Looked up at run time, so the test links without an import for it; where the function is
    // absent, the returned text makes the comparison fail with the reason.
    auto query = reinterpret_cast<QuerySettings>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "QueryActCtxSettingsW")));
    if (query == nullptr) return L"<no QueryActCtxSettingsW>";
    wchar_t value[128] = L"";
    SIZE_T written = 0;
    // The 128 counts characters, not bytes. A value too long for the buffer also reads as missing.
    if (!query(0, context_, space, name, value, 128, &written)) return L"<missing>";
    return value;
  }

  // Returns the block for one information class, or no bytes on failure. T sets the smallest
  // buffer, so a cast to T stays inside the vector even when the system reports less.
  template <typename T>
  std::vector<char> Query(ULONG what) {
    SIZE_T needed = 0;
    // With no buffer this call is expected to fail; it serves to fill in the size needed.
    QueryActCtxW(0, context_, nullptr, what, nullptr, 0, &needed);
    std::vector<char> bytes(needed > sizeof(T) ? needed : sizeof(T));
    if (!QueryActCtxW(0, context_, nullptr, what, bytes.data(), bytes.size(), &needed)) bytes.clear();
    return bytes;
  }

  std::wstring path_;
  HANDLE context_ = INVALID_HANDLE_VALUE;
};

// The layout the system fills in today, which has grown a field since the
// MinGW headers' version of it.
struct CompatibilityElement {
  GUID Id;
  ACTCTX_COMPATIBILITY_ELEMENT_TYPE Type;
  ULONGLONG MaxVersionTested;
};
// Elements is declared with one entry but runs on for ElementCount entries in the bytes behind it,
// so this is only read in place and not copied by value.
struct CompatibilityInformation {
  DWORD ElementCount;
  CompatibilityElement Elements[1];
};

// Upper-case, zero-padded hex in braces, 38 characters, to match the literals in the expected set
// exactly.
std::wstring GuidText(const GUID& g) {
  wchar_t text[64];
  swprintf(text, 64, L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned long>(g.Data1),
           g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
           g.Data4[7]);
  return text;
}

}  // namespace

// Windows versions that know dpiAwareness use the first listed value they recognise and ignore
// dpiAware; older ones read dpiAware alone.
TEST_F(Manifest, AsksForPerMonitorDpiAwarenessWithTheOlderFallback) {
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true/pm");
}

TEST_F(Manifest, ListsEveryWindowsFromVistaToEleven) {
  const std::vector<char> bytes = Query<CompatibilityInformation>(CompatibilityInformationInActivationContext);
  ASSERT_FALSE(bytes.empty());
  const auto* info = reinterpret_cast<const CompatibilityInformation*>(bytes.data());
  std::set<std::wstring> listed;
  // Guards the loop against reading past the buffer. Entries start at offset 8 and take 32 bytes
  // each, so five need 8 + 5 * 32 = 168.
  ASSERT_LE(offsetof(CompatibilityInformation, Elements) + info->ElementCount * sizeof(CompatibilityElement), bytes.size());
  for (DWORD i = 0; i < info->ElementCount; ++i) {
    if (info->Elements[i].Type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) listed.insert(GuidText(info->Elements[i].Id));
  }
  // The identifiers Microsoft publishes for each version.
  const std::set<std::wstring> expected = {
      L"{E2011457-1546-43C5-A5FE-008DEEE3D3F0}",  // Vista
      L"{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // 7
      L"{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // 8
      L"{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // 8.1
      L"{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // 10 and 11
  };
  // Compared as sets: order and repeats do not matter, but an additional OS identifier fails as
  // surely as an absent one.
  EXPECT_EQ(listed, expected);
}

TEST_F(Manifest, DependsOnNoOtherAssemblySoTheControlsStayClassic) {
  const std::vector<char> bytes = Query<ACTIVATION_CONTEXT_DETAILED_INFORMATION>(
      ActivationContextDetailedInformation);
  ASSERT_FALSE(bytes.empty());
  const auto* info = reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(bytes.data());
  // The manifest's own assembly is the only one: no Common Controls 6.
  EXPECT_EQ(info->ulAssemblyCount, 1u);
}
