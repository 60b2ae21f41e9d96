#pragma once
#include <windows.h>

#include <algorithm>
#include <vector>

// How many GDI handle slots the process has in use, to show objects left
// alive.  The low word of a GDI handle is its slot in the process's handle
// table; Wine gives new objects the freed slots first and only then
// never-used ones.  So while more pens than there are free slots are held at
// once, the highest slot they take stands that many above the slots in use.
// Any count of free slots a test can leave behind is far below the 10,000
// pens held here, and far below the 65,536 slots there are.
inline int GdiSlotsInUse() {
  constexpr int kPens = 10000;
  std::vector<HPEN> pens(kPens);
  unsigned highest = 0;
  bool madeAll = true;
  for (HPEN& pen : pens) {
    pen = CreatePen(PS_SOLID, 1, 0);
    madeAll = madeAll && pen != nullptr;
    highest = std::max(highest, static_cast<unsigned>(LOWORD(reinterpret_cast<uintptr_t>(pen))));
  }
  for (HPEN pen : pens) {
    if (pen != nullptr) DeleteObject(pen);
  }
  // Too many objects alive to hold the pens is the worst leak of all.
  return madeAll ? static_cast<int>(highest) - kPens : 0xFFFF;
}

// What the probe shows for `count` pens left alive, so that a leak test can
// first prove that its detector sees a leak.
inline int GdiSlotsShownByLeaking(int count) {
  const int before = GdiSlotsInUse();
  std::vector<HPEN> leaked(count);
  for (HPEN& pen : leaked) pen = CreatePen(PS_SOLID, 1, 0);
  const int shown = GdiSlotsInUse() - before;
  for (HPEN pen : leaked) DeleteObject(pen);
  return shown;
}
