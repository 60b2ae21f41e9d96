/*
 * Passes named rectangles between processes through a text file: WriteReport replaces the file's
 * contents, and ReadReport parses them back into an equal map.
 */
#pragma once
// What a child run at one DPI measured, handed back to the parent as lines
// "name left top right bottom" (right and bottom exclusive).
#include <windows.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/files.h"

using Boxes = std::map<std::string, RECT>;

inline std::string NarrowPath(const std::wstring& path) {
  const int length = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
  // The length counts the terminating null, so "abc" gives 4 and a string of 3.
  std::string narrow(length > 0 ? length - 1 : 0, '\0');
  if (length > 1) WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, &narrow[0], length, nullptr, nullptr);
  return narrow;
}

inline void WriteReport(const std::wstring& path, const Boxes& boxes) {
  std::ofstream out(NarrowPath(path), std::ios::trunc);
  for (const auto& [name, r] : boxes) out << name << ' ' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
}

inline Boxes ReadReport(const std::wstring& path) {
  Boxes boxes;
  std::ifstream in(NarrowPath(path));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    RECT r = {};
    // Names must hold no spaces: "a b 1 2 3 4" fails at b and the line is dropped. A file that
    // cannot be opened gives an empty map.
    if (fields >> name >> r.left >> r.top >> r.right >> r.bottom) boxes[name] = r;
  }
  return boxes;
}

inline std::wstring TempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // GetTempPathW ends the folder with a backslash, so none is added.
  return std::wstring(folder) + name;
}
