/*
 * Turns the argument text into a mode and an optional window handle in one left-to-right pass. A
 * single position moves past the switch mark, letter, optional colon and digits, with the helpers
 * advancing it by reference. Whatever does not fit returns Invalid with a zero handle, so no
 * partly filled command gets out.
 */
#include "scrnsave/command_line.h"

#include <cctype>
#include <limits>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An unsigned decimal handle.  Returns false for no digits or overflow.
bool ParseHandle(const std::string& text, size_t& pos, uintptr_t& handle) {
  const size_t start = pos;
  uintptr_t value = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
    const uintptr_t digit = static_cast<uintptr_t>(text[pos] - '0');
    // Tested before multiplying, since unsigned wrap would pass unnoticed: with 32 bits, 429496729
    // may take a 5 but not a 6.
    if (value > (std::numeric_limits<uintptr_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
    ++pos;
  }
  handle = value;
  return pos > start;
}

void SkipSpaces(const std::string& text, size_t& pos) {
  while (pos < text.size() && IsSpace(text[pos])) ++pos;
}

}  // namespace

SaverCommand ParseSaverCommand(const std::string& arguments) {
  SaverCommand command;
  size_t pos = 0;
  SkipSpaces(arguments, pos);
  if (pos == arguments.size()) return command;

  const SaverCommand invalid{SaverMode::Invalid, 0};
  if (arguments[pos] != '/' && arguments[pos] != '-') return invalid;
  ++pos;
  if (pos == arguments.size()) return invalid;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arguments[pos])));
  ++pos;

  bool handleRequired = false;
  switch (letter) {
    case 's': command.mode = SaverMode::Saver; break;
    case 'c': command.mode = SaverMode::Configure; break;
    case 'p': command.mode = SaverMode::Preview; handleRequired = true; break;
    case 'a': command.mode = SaverMode::ChangePassword; handleRequired = true; break;
    default: return invalid;
  }

  const bool colon = pos < arguments.size() && arguments[pos] == ':';
  if (colon) {
    ++pos;
  } else if (pos < arguments.size() && !IsSpace(arguments[pos])) {
    return invalid;  // "/sx", "/p123"
  }
  SkipSpaces(arguments, pos);

  // Digits after /s stay unread, so the final length check rejects "/s 12"; "/c" alone passes with
  // window 0, but "/c:" does not.
  const bool takesHandle = command.mode != SaverMode::Saver;
  if (takesHandle && pos < arguments.size()) {
    if (!ParseHandle(arguments, pos, command.window)) return invalid;
    SkipSpaces(arguments, pos);
  } else if (handleRequired || colon) {
    return invalid;
  }
  if (pos != arguments.size()) return invalid;
  // "/p 0" parses as a number, yet a preview needs a parent window.
  if (command.mode == SaverMode::Preview && command.window == 0) return invalid;
  return command;
}
