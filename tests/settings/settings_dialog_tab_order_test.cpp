#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "settings_dialog_harness.h"
#include "support/delivered_input.h"
#include "support/dialog_controls.h"
#include "support/files.h"
#include "support/message_pump.h"

// Tab in the settings dialog, pressed as a user presses it: the focus goes
// round the controls in the order a reader sees them.

namespace {

std::string NameOf(HWND control) {
  wchar_t text[64] = L"";
  GetWindowTextW(control, text, 64);
  return "control " + std::to_string(GetDlgCtrlID(control)) + " \"" + Utf8(text) + "\"";
}

bool OverlapX(const RECT& a, const RECT& b) { return a.left < b.right && b.left < a.right; }
bool OverlapY(const RECT& a, const RECT& b) { return a.top < b.bottom && b.top < a.bottom; }

// A reader takes `a` before `b` when `a` stands above `b` in the same
// column, or left of it in the same row.
bool ReadBefore(HWND a, HWND b) {
  const RECT ra = ClientRectOf(a), rb = ClientRectOf(b);
  return (ra.bottom <= rb.top && OverlapX(ra, rb)) || (ra.right <= rb.left && OverlapY(ra, rb));
}

}  // namespace

TEST_F(SettingsDialog, TabGoesRoundTheControlsInReadingOrder) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  HWND first = GetFocus();
  ASSERT_TRUE(first != nullptr && IsChild(dialog, first)) << "the dialog opened with no control in focus";

  // Tab until the focus is back where it began.
  std::vector<HWND> round{first};
  for (int presses = 0; presses < 30; ++presses) {
    HWND before = GetFocus();
    ASSERT_TRUE(TypeKeyUntil("Tab from " + NameOf(before), before, VK_TAB, [&] { return GetFocus() != before; }));
    HWND now = GetFocus();
    ASSERT_TRUE(now != nullptr && IsChild(dialog, now)) << "Tab took the focus out of the dialog";
    if (now == first) break;
    ASSERT_EQ(std::count(round.begin(), round.end(), now), 0) << NameOf(now) << " came twice before the round closed";
    round.push_back(now);
  }
  ASSERT_EQ(GetFocus(), first) << "Tab did not come back to " << NameOf(first);

  // Every box and button, and each group of options once.
  for (int id : {IDC_LINE_COUNT_EDIT, IDC_FINENESS_EDIT, IDC_CHANGE_AMOUNT_EDIT, IDOK, IDCANCEL, IDC_VERSION_BUTTON}) {
    EXPECT_EQ(std::count(round.begin(), round.end(), GetDlgItem(dialog, id)), 1) << "Tab never reaches " << id;
  }
  const std::vector<std::vector<int>> groups = {{IDC_DRIFT_OFF, IDC_DRIFT_ON},
                                                {IDC_TAIL_BLACK, IDC_TAIL_RANDOM},
                                                {IDC_MONITORS_SPAN, IDC_MONITORS_EACH, IDC_MONITORS_PRIMARY}};
  for (const std::vector<int>& group : groups) {
    int stops = 0;
    for (int id : group) stops += static_cast<int>(std::count(round.begin(), round.end(), GetDlgItem(dialog, id)));
    EXPECT_EQ(stops, 1) << "Tab stops " << stops << " times in the group of " << group[0];
  }

  // The round read from where a reader starts: the control nothing comes
  // before.
  const auto start = std::find_if(round.begin(), round.end(), [&](HWND c) {
    return std::none_of(round.begin(), round.end(), [&](HWND other) { return ReadBefore(other, c); });
  });
  ASSERT_NE(start, round.end()) << "every control has another before it";
  std::rotate(round.begin(), start, round.end());
  for (size_t i = 0; i < round.size(); ++i) {
    for (size_t j = i + 1; j < round.size(); ++j) {
      EXPECT_FALSE(ReadBefore(round[j], round[i]))
          << "Tab goes from " << NameOf(round[i]) << " on, and only later to " << NameOf(round[j])
          << ", which stands before it";
    }
  }
  ClickButton(dialog, IDCANCEL);
  EXPECT_TRUE(run.WaitForEnd());
}
