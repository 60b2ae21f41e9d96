// The settings reader on files far larger than any it will meet: one very
// long line inside the section, the same bytes as ordinary short lines, and
// a 100 MB file.  scripts/bench prints the times; peak memory shows with
// /usr/bin/time -v and --benchmark_filter.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "settings/ini_file.h"
#include "settings/settings.h"

namespace {

constexpr size_t kMegabyte = 1000 * 1000;

std::string SectionLine() { return std::string("[") + kSectionCp932 + "]\r\n"; }

// The section, then one line of `size` bytes that is no key, then the keys.
// Each file is built in place, so that peak memory is the file's size and
// what the reader adds.
std::string OneLongLine(size_t size) {
  std::string file = SectionLine();
  file.reserve(size + 64);
  file.append(size, 'x');
  file.append("\r\n").append(kSettingTable[0].keyCp932).append("=5\r\n");
  return file;
}

// The section, then the first key with its value and `size` blanks after
// it on one line: every byte of it is looked at.
std::string OneLongValue(size_t size) {
  std::string file = SectionLine();
  file.reserve(size + 64);
  file.append(kSettingTable[0].keyCp932).append("=5");
  file.append(size, ' ');
  file.append("\r\n");
  return file;
}

// The same number of bytes as lines of 78 letters and a line end.
std::string ShortLines(size_t size) {
  std::string file = SectionLine();
  file.reserve(size + 64);
  const std::string line = std::string(78, 'x') + "\r\n";
  while (file.size() + line.size() <= size) file += line;
  file.append(kSettingTable[0].keyCp932).append("=5\r\n");
  return file;
}

void Read(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    const Settings read = ReadSettingsText(file);
    benchmark::DoNotOptimize(read);
    if (read.lineCount != 5) state.SkipWithError("the key after the long line was not read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void OneLongLineOf10MB(benchmark::State& state) { Read(state, OneLongLine(10 * kMegabyte)); }
void ShortLinesOf10MB(benchmark::State& state) { Read(state, ShortLines(10 * kMegabyte)); }
void OneLongValueOf10MB(benchmark::State& state) { Read(state, OneLongValue(10 * kMegabyte)); }
void OneLongLineOf100MB(benchmark::State& state) { Read(state, OneLongLine(100 * kMegabyte)); }
void ShortLinesOf100MB(benchmark::State& state) { Read(state, ShortLines(100 * kMegabyte)); }
void OneLongValueOf100MB(benchmark::State& state) { Read(state, OneLongValue(100 * kMegabyte)); }

BENCHMARK(OneLongLineOf10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ShortLinesOf10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(OneLongValueOf10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(OneLongLineOf100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ShortLinesOf100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(OneLongValueOf100MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
