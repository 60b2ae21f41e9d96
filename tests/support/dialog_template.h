#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A dialog resource as it is linked in, read field by field, so that a test
// checks what the program really carries rather than what its .rc file says.
// A name field holding an ordinal reads as "#N", the way resource scripts and
// MAKEINTRESOURCE strings write it: class "#128" is a button, "#130" a static.
struct DialogTemplateItem {
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  std::wstring windowClass;
  std::wstring text;
};

struct DialogTemplate {
  bool found = false;  // false also for an extended template, which we never build
  DWORD style = 0;
  short cx = 0, cy = 0;
  std::wstring menu, windowClass, caption;
  WORD points = 0;  // with DS_SETFONT
  std::wstring face;
  std::vector<DialogTemplateItem> items;

  const DialogTemplateItem* Item(WORD id) const {
    for (const DialogTemplateItem& item : items) {
      if (item.id == id) return &item;
    }
    return nullptr;
  }
};

namespace dialog_template_detail {

inline std::wstring ReadString(const WORD*& p) {
  std::wstring text;
  while (*p != 0) text += static_cast<wchar_t>(*p++);
  ++p;
  return text;
}

// A name field is empty, a 0xFFFF ordinal, or a string.
inline std::wstring ReadName(const WORD*& p) {
  if (*p == 0xFFFF) {
    const WORD ordinal = p[1];
    p += 2;
    return L"#" + std::to_wstring(ordinal);
  }
  return ReadString(p);
}

// Items start on a DWORD boundary.
inline const WORD* AlignToDword(const WORD* p) {
  return reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t{3});
}

}  // namespace dialog_template_detail

inline DialogTemplate ReadDialogTemplate(HMODULE module, int id) {
  using namespace dialog_template_detail;
  DialogTemplate result;
  HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
  if (resource == nullptr) return result;
  const auto* header = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, resource)));
  if (header == nullptr || HIWORD(header->style) == 0xFFFF) return result;
  result.found = true;
  result.style = header->style;
  result.cx = header->cx;
  result.cy = header->cy;
  // Fields are read by their offsets: the structures are packed to 2 bytes.
  const WORD* p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(header) + 18);
  result.menu = ReadName(p);
  result.windowClass = ReadName(p);
  result.caption = ReadString(p);
  if (header->style & DS_SETFONT) {
    result.points = *p++;
    result.face = ReadString(p);
  }
  for (int i = 0; i < header->cdit; ++i) {
    const auto* item = reinterpret_cast<const BYTE*>(AlignToDword(p));
    DialogTemplateItem read;
    std::memcpy(&read.style, item, 4);
    std::memcpy(&read.x, item + 8, 2);
    std::memcpy(&read.y, item + 10, 2);
    std::memcpy(&read.cx, item + 12, 2);
    std::memcpy(&read.cy, item + 14, 2);
    std::memcpy(&read.id, item + 16, 2);
    p = reinterpret_cast<const WORD*>(item + 18);
    read.windowClass = ReadName(p);
    read.text = ReadName(p);
    const WORD creationDataBytes = *p++;
    p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + creationDataBytes);
    result.items.push_back(read);
  }
  return result;
}
