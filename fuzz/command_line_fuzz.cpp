// Any text as the arguments Windows hands a screen saver.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "scrnsave/command_line.h"

namespace {

// The window counts as well as the mode, so a spelling that keeps the command but loses its window
// number is a mismatch.
bool Same(const SaverCommand& a, const SaverCommand& b) { return a.mode == b.mode && a.window == b.window; }

// The one way of writing each command that every reader of screen-saver
// switches understands.
std::string Canonical(const SaverCommand& command) {
  const std::string window = std::to_string(command.window);
  switch (command.mode) {
    case SaverMode::Saver: return "/s";
    case SaverMode::Preview: return "/p " + window;
    // Configuring may come with or without a window, and zero stands for none: window 0 gives
    // "/c", window 1234 gives "/c:1234".
    case SaverMode::Configure: return command.window == 0 ? "/c" : "/c:" + window;
    case SaverMode::ChangePassword: return "/a " + window;
    case SaverMode::Invalid: break;
  }
  return std::string();
}

// A necessary condition only: neither order nor count is looked at, so "9/s" passes, and so does
// empty text.
bool OnlySwitchCharacters(const std::string& text) {
  for (const char c : text) {
    // The cast matters because bytes from 0x80 up may be negative as char, which isdigit does not
    // accept.
    const bool allowed = std::isdigit(static_cast<unsigned char>(c)) || c == '/' || c == '-' || c == ':' ||
                         c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
                         std::string("sScCpPaA").find(c) != std::string::npos;
    if (!allowed) return false;
  }
  return true;
}

// The same switch written the other way: "-" for "/", the letter in the
// other case.
std::string OtherSpelling(const std::string& text) {
  std::string other = text;
  size_t at = other.find_first_not_of(" \t\r\n");
  if (at == std::string::npos) return other;
  if (other[at] == '/' || other[at] == '-') {
    other[at] = other[at] == '/' ? '-' : '/';
    ++at;
  }
  // A lone "/" leaves at equal to the size, hence the bound. " /p 12" becomes " -P 12"; with no
  // mark in front the first letter itself is flipped, so "s" becomes "S".
  if (at < other.size() && std::isalpha(static_cast<unsigned char>(other[at]))) {
    const unsigned char c = static_cast<unsigned char>(other[at]);
    other[at] = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
  }
  return other;
}

}  // namespace

// The first parse is the yardstick: the later ones, each of a rewritten form, must give the same
// mode and window.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string arguments(reinterpret_cast<const char*>(data), size);
  const SaverCommand command = ParseSaverCommand(arguments);

  switch (command.mode) {
    case SaverMode::Saver: FUZZ_CHECK(command.window == 0, "a saver run with a window"); break;
    case SaverMode::Preview: FUZZ_CHECK(command.window != 0, "a preview without a parent"); break;
    case SaverMode::Invalid: FUZZ_CHECK(command.window == 0, "a rejected line kept a window"); break;
    case SaverMode::Configure:
    case SaverMode::ChangePassword: break;
  }

  if (command.mode != SaverMode::Invalid) {
    FUZZ_CHECK(OnlySwitchCharacters(arguments), "accepted a character that no switch has");
    const std::string canonical = Canonical(command);
    FUZZ_CHECK(Same(ParseSaverCommand(canonical), command), "\"%s\" reads differently", canonical.c_str());
  }
  // Rejected lines go through this check and the next as well, so neither blanks nor respelling
  // may turn one into a command.
  FUZZ_CHECK(Same(ParseSaverCommand(" \t" + arguments + " \r\n"), command), "surrounding blanks mattered");
  FUZZ_CHECK(Same(ParseSaverCommand(OtherSpelling(arguments)), command), "the dash or the letter's case mattered");
  return 0;
}
