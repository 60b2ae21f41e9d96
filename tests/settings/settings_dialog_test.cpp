#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "settings/settings.h"
#include "settings/settings_controls.h"
#include "settings/settings_store.h"
#include "settings_dialog_harness.h"
#include "support/delivered_input.h"
#include "support/dialog_controls.h"
#include "support/files.h"
#include "support/input.h"
#include "support/message_pump.h"
#include "support/settings_files.h"

// What the settings dialog does with what it is given: values shown and
// kept, typing, the bars, the buttons, and the file OK and Cancel leave.

namespace {

// The whole file as OK leaves it: every key in file order, code page 932.
std::string FileWith(const Settings& values) {
  std::string text = "[ゆらぽん]\r\n";
  for (const SettingDescription& row : kSettingTable) {
    text += std::string(row.keyUtf8) + "=" + std::to_string(values.*row.field) + "\r\n";
  }
  return Cp932(text);
}

// The same with these five and every later setting at its default.
std::string FileWith(int lineCount, int fineness, int drift, int tail, int change) {
  return FileWith(Settings{lineCount, fineness, drift, tail, change});
}

void StoreFile(const std::string& bytes) {
  CreateDirectoryW(DirectoryOf(SettingsWritePath()).c_str(), nullptr);
  ASSERT_TRUE(WriteBytes(SettingsWritePath(), bytes));
}

std::string StoredFile() { return ReadBytes(SettingsWritePath()); }

// A real click in the fineness bar's trough, waited for until the box has
// changed and the bar has let the pointer go again: a bar holds the pointer
// from the button's press to its release.
void ClickTrough(HWND dialog, POINT where) {
  const std::wstring before = ControlText(dialog, IDC_FINENESS_EDIT);
  auto barHoldsThePointer = [dialog] {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndCapture != nullptr;
  };
  EXPECT_TRUE(ClickUntil("a click in the fineness bar's trough, until the box changes and the bar lets go",
                         GetDlgItem(dialog, IDC_FINENESS_BAR), where,
                         [&] { return ControlText(dialog, IDC_FINENESS_EDIT) != before && !barHoldsThePointer(); }));
}

}  // namespace

TEST_F(SettingsDialog, NoFileShowsTheDefaultsAndOkWritesAllFiveKeys) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"150");
  EXPECT_EQ(ControlText(dialog, IDC_FINENESS_EDIT), L"900");
  EXPECT_EQ(ControlText(dialog, IDC_CHANGE_AMOUNT_EDIT), L"8");
  EXPECT_TRUE(IsChecked(dialog, IDC_DRIFT_ON));
  EXPECT_FALSE(IsChecked(dialog, IDC_DRIFT_OFF));
  EXPECT_TRUE(IsChecked(dialog, IDC_TAIL_RANDOM));
  EXPECT_FALSE(IsChecked(dialog, IDC_TAIL_BLACK));
  // Every setting of the table: a number's box and bar, a mode's buttons.
  for (const SettingDescription& row : kSettingTable) {
    const SettingControls controls = ControlsOf(row);
    if (IsNumber(row) && HasScrollBar(controls)) {
      EXPECT_EQ(ControlText(dialog, controls.firstId), std::to_wstring(row.defaultValue)) << row.keyUtf8;
      const SCROLLINFO info = ScrollBarState(dialog, controls.lastId);
      EXPECT_EQ(info.nMin, row.minimum) << row.keyUtf8;
      EXPECT_EQ(info.nMax, row.maximum) << row.keyUtf8;
      EXPECT_EQ(info.nPage, 1u) << row.keyUtf8;
      EXPECT_EQ(info.nPos, row.defaultValue) << row.keyUtf8;
    } else if (IsNumber(row)) {
      EXPECT_EQ(ControlText(dialog, controls.firstId), std::to_wstring(row.defaultValue)) << row.keyUtf8;
      HWND upDown = GetDlgItem(dialog, controls.lastId);
      int minimum = 0, maximum = 0;
      SendMessageW(upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
      EXPECT_EQ(minimum, row.minimum) << row.keyUtf8;
      EXPECT_EQ(maximum, row.maximum) << row.keyUtf8;
      EXPECT_EQ(static_cast<int>(SendMessageW(upDown, UDM_GETPOS32, 0, 0)), row.defaultValue) << row.keyUtf8;
    } else {
      for (int id = controls.firstId; id <= controls.lastId; ++id) {
        EXPECT_EQ(IsChecked(dialog, id), id - controls.firstId + row.minimum == row.defaultValue)
            << row.keyUtf8 << " button " << id;
      }
    }
  }
  EXPECT_FALSE(Exists(SettingsWritePath())) << "opening the dialog writes nothing";
  PostKeyDown(dialog, VK_RETURN);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(run.result(), IDOK);
  EXPECT_EQ(StoredFile(), FileWith(150, 900, 1, 1, 8));
}

TEST_F(SettingsDialog, StoredValuesOutsideTheRangesAreShownAndKeptUntilTouched) {
  StoreFile(Cp932("[ゆらぽん]\r\n線の数=-7\r\n細かさ=5000\r\n先頭色=7\r\n最後尾色=2\r\n変化量=65\r\n"));
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ControlText(dialog, IDC_FINENESS_EDIT), L"5000");
  EXPECT_EQ(ControlText(dialog, IDC_CHANGE_AMOUNT_EDIT), L"65");
  EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"4294967289") << "shown unsigned, as the boxes are read";
  EXPECT_EQ(ScrollBarState(dialog, IDC_FINENESS_BAR).nPos, 4999) << "thumb at the right end";
  EXPECT_EQ(ScrollBarState(dialog, IDC_CHANGE_AMOUNT_BAR).nPos, 64);
  EXPECT_EQ(ScrollBarState(dialog, IDC_LINE_COUNT_BAR).nPos, 1);
  EXPECT_TRUE(IsChecked(dialog, IDC_DRIFT_ON));
  EXPECT_TRUE(IsChecked(dialog, IDC_TAIL_RANDOM));
  // Focus passes through the boxes without a change of text.
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_DRIFT_ON)), TRUE);
  PostKeyDown(dialog, VK_RETURN);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(StoredFile(), FileWith(-7, 5000, 7, 2, 65));
}

TEST_F(SettingsDialog, ValuesTheUserDidNotTouchKeepTheirTextOnOk) {
  // Each file's one odd line is shown as the saver reads it, and stays as
  // it is written when OK stores a change to another setting.
  struct Row {
    const char* line;   // in UTF-8, turned into code page 932
    int shownId;        // the control that shows it
    const wchar_t* shownText;  // what a box shows; nullptr for a button, checked
  };
  const Row rows[] = {
      {"複数画面=999999999999", IDC_MONITORS_SPAN, nullptr},
      {"複数画面=たくさん", IDC_MONITORS_SPAN, nullptr},
      {"線の数=99999999999", IDC_LINE_COUNT_EDIT, L"1215752191"},
      {"細かさ=0x10", IDC_FINENESS_EDIT, L"16"},
      {"変化量= 012 ", IDC_CHANGE_AMOUNT_EDIT, L"12"},
  };
  for (const Row& row : rows) {
    const std::string before = Cp932(std::string("[ゆらぽん]\r\n") + row.line + "\r\n先頭色=1\r\n");
    StoreFile(before);
    ModalDialogRun run(RunSettingsDialog);
    HWND dialog = WaitForSettingsDialog(run);
    ASSERT_NE(dialog, nullptr) << row.line;
    if (row.shownText != nullptr) {
      EXPECT_EQ(ControlText(dialog, row.shownId), row.shownText) << row.line;
    } else {
      EXPECT_TRUE(IsChecked(dialog, row.shownId)) << row.line;
    }
    ClickButton(dialog, IDC_DRIFT_OFF);
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(run.WaitForEnd()) << row.line;
    const std::string after = StoredFile();
    EXPECT_EQ(after.find(Cp932(std::string("[ゆらぽん]\r\n") + row.line + "\r\n先頭色=0\r\n")), 0u)
        << row.line << ": " << after;
  }
}

TEST_F(SettingsDialog, ARadioButtonClickReplacesAStoredMode) {
  struct Row {
    int click;
    int drift, tail;
  };
  for (const Row& row : {Row{IDC_TAIL_RANDOM, 7, 1}, Row{IDC_TAIL_BLACK, 7, 0}, Row{IDC_DRIFT_OFF, 0, 2},
                         Row{IDC_DRIFT_ON, 1, 2}}) {
    StoreFile(FileWith(150, 900, 7, 2, 8));
    ModalDialogRun run(RunSettingsDialog);
    HWND dialog = WaitForSettingsDialog(run);
    ASSERT_NE(dialog, nullptr);
    ClickButton(dialog, row.click);
    EXPECT_TRUE(IsChecked(dialog, row.click)) << "button " << row.click;
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(StoredFile(), FileWith(150, 900, row.drift, row.tail, 8)) << "button " << row.click;
  }
}

TEST_F(SettingsDialog, ATypedValueIsClampedWhenTheFocusLeavesTheBox) {
  struct Row {
    int edit, bar;
    const wchar_t* typed;
    int expected;
  };
  const Row rows[] = {
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"1200", 999},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"abc", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"0", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"2147483648", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"4294967295", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"-5", 1},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"2147483647", 999},
      {IDC_LINE_COUNT_EDIT, IDC_LINE_COUNT_BAR, L"  42", 42},
      {IDC_FINENESS_EDIT, IDC_FINENESS_BAR, L"99", 100},
      {IDC_FINENESS_EDIT, IDC_FINENESS_BAR, L"5000", 4999},
      {IDC_FINENESS_EDIT, IDC_FINENESS_BAR, L"abc", 100},
      {IDC_FINENESS_EDIT, IDC_FINENESS_BAR, L"2500", 2500},
      {IDC_CHANGE_AMOUNT_EDIT, IDC_CHANGE_AMOUNT_BAR, L"65", 64},
      {IDC_CHANGE_AMOUNT_EDIT, IDC_CHANGE_AMOUNT_BAR, L"-1", 1},
      {IDC_CHANGE_AMOUNT_EDIT, IDC_CHANGE_AMOUNT_BAR, L"33", 33},
  };
  for (const Row& row : rows) {
    const std::string what = "box " + std::to_string(row.edit) + " typed \"" + Utf8(row.typed) + "\"";
    RemoveAllSettings();
    ModalDialogRun run(RunSettingsDialog);
    HWND dialog = WaitForSettingsDialog(run);
    ASSERT_NE(dialog, nullptr) << what;
    FillBox(dialog, row.edit, row.typed);
    EXPECT_EQ(ControlText(dialog, row.edit), row.typed) << what << ": nothing happens while typing";
    MoveFocusOn(dialog);
    EXPECT_EQ(ControlText(dialog, row.edit), std::to_wstring(row.expected)) << what;
    EXPECT_EQ(ScrollBarState(dialog, row.bar).nPos, row.expected) << what;
    PostKeyDown(dialog, VK_RETURN);
    ASSERT_TRUE(run.WaitForEnd()) << what;
    EXPECT_EQ(StoredFile(), FileWith(row.edit == IDC_LINE_COUNT_EDIT ? row.expected : 150,
                                     row.edit == IDC_FINENESS_EDIT ? row.expected : 900, 1, 1,
                                     row.edit == IDC_CHANGE_AMOUNT_EDIT ? row.expected : 8))
        << what;
  }
}

TEST_F(SettingsDialog, OkTakesTheNumberInTheFocusedBoxAsLeavingItWould) {
  // Enter is OK with the focus still in the box; the typed number counts,
  // brought into range, as it would when the focus left the box.
  struct Row {
    int edit;
    const wchar_t* typed;
    bool enter;  // else a click on OK
    int lineCount, fineness, change;
  };
  const Row rows[] = {
      {IDC_LINE_COUNT_EDIT, L"500", true, 500, 2000, 8},  {IDC_LINE_COUNT_EDIT, L"1200", true, 999, 2000, 8},
      {IDC_FINENESS_EDIT, L"3000", true, 150, 3000, 8},   {IDC_CHANGE_AMOUNT_EDIT, L"abc", true, 150, 2000, 1},
      {IDC_CHANGE_AMOUNT_EDIT, L"65", false, 150, 2000, 64},
  };
  for (const Row& row : rows) {
    const std::string what = "box " + std::to_string(row.edit) + " typed \"" + Utf8(row.typed) + "\"" +
                             (row.enter ? " and Enter" : " and OK clicked");
    RemoveAllSettings();
    ModalDialogRun run(RunSettingsDialog);
    HWND dialog = WaitForSettingsDialog(run);
    ASSERT_NE(dialog, nullptr) << what;
    FillBox(dialog, IDC_FINENESS_EDIT, L"2000");
    MoveFocusOn(dialog);
    FillBox(dialog, row.edit, row.typed);
    if (row.enter) {
      PostKeyDown(dialog, VK_RETURN);  // the default button, the focus stays in the box
    } else {
      ClickButton(dialog, IDOK);
    }
    ASSERT_TRUE(run.WaitForEnd()) << what;
    EXPECT_EQ(run.result(), IDOK) << what;
    EXPECT_EQ(StoredFile(), FileWith(row.lineCount, row.fineness, 1, 1, row.change)) << what;
  }
}

TEST_F(SettingsDialog, DraggingTheThumbUpdatesTheBoxAndItsReleaseChangesNothing) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  ScrollBarNotify(dialog, IDC_LINE_COUNT_BAR, SB_THUMBTRACK, 321);
  EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"321");
  EXPECT_EQ(ScrollBarState(dialog, IDC_LINE_COUNT_BAR).nPos, 321);
  ScrollBarNotify(dialog, IDC_LINE_COUNT_BAR, SB_THUMBTRACK, 322);
  EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"322");
  ScrollBarNotify(dialog, IDC_LINE_COUNT_BAR, SB_THUMBPOSITION, 700);
  ScrollBarNotify(dialog, IDC_LINE_COUNT_BAR, SB_ENDSCROLL);
  EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"322");
  EXPECT_EQ(ScrollBarState(dialog, IDC_LINE_COUNT_BAR).nPos, 322);
  ScrollBarNotify(dialog, IDC_CHANGE_AMOUNT_BAR, SB_THUMBTRACK, 64);
  EXPECT_EQ(ControlText(dialog, IDC_CHANGE_AMOUNT_EDIT), L"64");
  EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"322") << "each bar moves its own value";

  ClickButton(dialog, IDOK);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(StoredFile(), FileWith(322, 900, 1, 1, 64));
}

TEST_F(SettingsDialog, EveryNumbersStepperStepsItsBoxByOneAndOkStoresIt) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  Settings expected;
  for (const SettingDescription& row : kSettingTable) {
    if (!IsNumber(row)) continue;
    const SettingControls controls = ControlsOf(row);
    ASSERT_EQ(ControlText(dialog, controls.firstId), std::to_wstring(row.defaultValue)) << row.keyUtf8;
    HWND stepper = GetDlgItem(dialog, controls.lastId);
    if (HasScrollBar(controls)) {
      // What the bar sends for a click on its right arrow.
      ScrollBarNotify(dialog, controls.lastId, SB_LINERIGHT);
    } else {
      // A click on the upper arrow, as the control takes it: it steps once
      // on the press and stops on the release.
      RECT r;
      GetClientRect(stepper, &r);
      const LPARAM upper = MAKELPARAM(r.right / 2, r.bottom / 4);
      SendMessageW(stepper, WM_LBUTTONDOWN, MK_LBUTTON, upper);
      SendMessageW(stepper, WM_LBUTTONUP, 0, upper);
      EXPECT_EQ(static_cast<int>(SendMessageW(stepper, UDM_GETPOS32, 0, 0)), row.defaultValue + 1) << row.keyUtf8;
    }
    EXPECT_EQ(ControlText(dialog, controls.firstId), std::to_wstring(row.defaultValue + 1)) << row.keyUtf8;
    expected.*row.field = row.defaultValue + 1;
  }
  ClickButton(dialog, IDOK);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(StoredFile(), FileWith(expected));
}

TEST_F(SettingsDialog, AScrollMessageFromAControlNotOursMovesNothing) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  std::vector<std::wstring> before;
  for (const SettingDescription& row : kSettingTable) {
    if (IsNumber(row)) before.push_back(ControlText(dialog, ControlsOf(row).firstId));
  }
  // A bar's notification from a window that is no bar of the dialog, and
  // from none at all (as a window's own scroll bar sends it).
  for (HWND from : {GetDlgItem(dialog, IDOK), HWND{nullptr}}) {
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), reinterpret_cast<LPARAM>(from));
    SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 50), reinterpret_cast<LPARAM>(from));
  }
  size_t i = 0;
  for (const SettingDescription& row : kSettingTable) {
    if (IsNumber(row)) {
      EXPECT_EQ(ControlText(dialog, ControlsOf(row).firstId), before[i++]) << row.keyUtf8;
    }
  }
  ClickButton(dialog, IDCANCEL);
  EXPECT_TRUE(run.WaitForEnd());
}

TEST_F(SettingsDialog, ATroughClickOnFinenessMovesByAPageAndTheEndsClamp) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  // Points in the trough beside the arrows: the thumb of 900 (or 1028) in
  // 100 to 4999 stands far from both.
  RECT bar;
  GetWindowRect(GetDlgItem(dialog, IDC_FINENESS_BAR), &bar);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  const int y = (bar.top + bar.bottom) / 2;
  ClickTrough(dialog, {bar.right - arrow - 3, y});
  EXPECT_EQ(ControlText(dialog, IDC_FINENESS_EDIT), L"1028");
  EXPECT_EQ(ScrollBarState(dialog, IDC_FINENESS_BAR).nPos, 1028);
  ClickTrough(dialog, {bar.left + arrow + 2, y});
  EXPECT_EQ(ControlText(dialog, IDC_FINENESS_EDIT), L"900");

  struct Row {
    int from, code, expected;
  };
  for (const Row& row : {Row{4871, SB_PAGERIGHT, 4999}, Row{4872, SB_PAGERIGHT, 4999}, Row{4999, SB_PAGERIGHT, 4999},
                         Row{228, SB_PAGELEFT, 100}, Row{227, SB_PAGELEFT, 100}, Row{100, SB_PAGELEFT, 100},
                         Row{4999, SB_LINERIGHT, 4999}, Row{100, SB_LINELEFT, 100}}) {
    ScrollBarNotify(dialog, IDC_FINENESS_BAR, SB_THUMBTRACK, row.from);
    ScrollBarNotify(dialog, IDC_FINENESS_BAR, row.code);
    EXPECT_EQ(ControlText(dialog, IDC_FINENESS_EDIT), std::to_wstring(row.expected)) << "code " << row.code << " from "
                                                                              << row.from;
    EXPECT_EQ(ScrollBarState(dialog, IDC_FINENESS_BAR).nPos, row.expected);
  }
  ClickButton(dialog, IDOK);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(StoredFile(), FileWith(150, 100, 1, 1, 8));
}

TEST_F(SettingsDialog, CancelAndEscLeaveTheFileByteForByte) {
  // Comments, another section and an odd key order: all must survive.
  const std::string original =
      Cp932("; 手で書いた\r\n[other]\r\nx=1\r\n[ゆらぽん]\r\n変化量=9\r\n線の数=12\r\n最後尾色=0\r\n");
  for (const bool esc : {false, true}) {
    StoreFile(original);
    ModalDialogRun run(RunSettingsDialog);
    HWND dialog = WaitForSettingsDialog(run);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ControlText(dialog, IDC_LINE_COUNT_EDIT), L"12");
    EXPECT_TRUE(IsChecked(dialog, IDC_TAIL_BLACK));
    FillBox(dialog, IDC_LINE_COUNT_EDIT, L"300");
    MoveFocusOn(dialog);
    ScrollBarNotify(dialog, IDC_CHANGE_AMOUNT_BAR, SB_PAGERIGHT);
    ClickButton(dialog, IDC_TAIL_RANDOM);
    ClickButton(dialog, IDC_DRIFT_OFF);
    if (esc) {
      PostKeyDown(dialog, VK_ESCAPE);
    } else {
      ClickButton(dialog, IDCANCEL);
    }
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.result(), IDCANCEL);
    EXPECT_EQ(StoredFile(), original) << (esc ? "Esc" : "Cancel");
    EXPECT_EQ(settings.lineCount, 12) << "the record holds what was read, not the edits";
    EXPECT_EQ(settings.tailColourMode, 0);
  }
  RemoveAllSettings();
  ModalDialogRun run(RunSettingsDialog);
  ASSERT_NE(WaitForSettingsDialog(run), nullptr);
  PostKeyDown(WaitForSettingsDialog(run), VK_ESCAPE);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_FALSE(Exists(SettingsWritePath())) << "Cancel with no file creates none";
}

TEST_F(SettingsDialog, TheVersionButtonRunsTheAboutBoxOwnedByTheDialog) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  for (int round = 0; round < 2; ++round) {
    // Posted: the click opens a modal box and returns only when it closes.
    PostMessageW(GetDlgItem(dialog, IDC_VERSION_BUTTON), BM_CLICK, 0, 0);
    HWND about = run.WaitForDialog(OwnedBy(dialog));
    ASSERT_NE(about, nullptr) << "round " << round;
    EXPECT_FALSE(IsWindowEnabled(dialog)) << "modal to the settings dialog";
    PostMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(about); }));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(dialog) != FALSE; }));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the settings dialog stays open";
  }
  ClickButton(dialog, IDCANCEL);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(run.result(), IDCANCEL);
}

TEST_F(SettingsDialog, TheMonitorButtonsShowAndStoreTheMonitorMode) {
  struct Row {
    int32_t stored;
    int shown;   // the button checked when the dialog opens
    int click;   // 0: none
    int32_t written;
  };
  const Row rows[] = {
      {0, IDC_MONITORS_SPAN, 0, 0},
      {1, IDC_MONITORS_EACH, 0, 1},
      {2, IDC_MONITORS_PRIMARY, 0, 2},
      // A value that is no choice shows as the default and is kept.
      {5, IDC_MONITORS_SPAN, 0, 5},
      {-1, IDC_MONITORS_SPAN, 0, -1},
      {5, IDC_MONITORS_SPAN, IDC_MONITORS_EACH, 1},
      {1, IDC_MONITORS_EACH, IDC_MONITORS_PRIMARY, 2},
      {2, IDC_MONITORS_PRIMARY, IDC_MONITORS_SPAN, 0},
  };
  for (const Row& row : rows) {
    const std::string what = "stored " + std::to_string(row.stored) + ", click " + std::to_string(row.click);
    Settings stored;
    stored.monitorMode = row.stored;
    StoreFile(FileWith(stored));
    ModalDialogRun run(RunSettingsDialog);
    HWND dialog = WaitForSettingsDialog(run);
    ASSERT_NE(dialog, nullptr) << what;
    for (int id : {IDC_MONITORS_SPAN, IDC_MONITORS_EACH, IDC_MONITORS_PRIMARY}) {
      EXPECT_EQ(IsChecked(dialog, id), id == row.shown) << what << ": button " << id;
    }
    if (row.click != 0) {
      ClickButton(dialog, row.click);
      EXPECT_TRUE(IsChecked(dialog, row.click)) << what;
    }
    ClickButton(dialog, IDOK);
    ASSERT_TRUE(run.WaitForEnd()) << what;
    Settings expected;
    expected.monitorMode = row.written;
    EXPECT_EQ(StoredFile(), FileWith(expected)) << what;
  }
}

TEST_F(SettingsDialog, TheMonitorButtonsAreOneGroupOfTheirOwn) {
  ModalDialogRun run(RunSettingsDialog);
  HWND dialog = WaitForSettingsDialog(run);
  ASSERT_NE(dialog, nullptr);
  HWND span = GetDlgItem(dialog, IDC_MONITORS_SPAN), each = GetDlgItem(dialog, IDC_MONITORS_EACH),
       primary = GetDlgItem(dialog, IDC_MONITORS_PRIMARY);
  // The arrow keys cycle through the three, and through no other control.
  EXPECT_EQ(GetNextDlgGroupItem(dialog, span, FALSE), each);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, each, FALSE), primary);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, primary, FALSE), span);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, span, TRUE), primary);
  HWND random = GetDlgItem(dialog, IDC_TAIL_RANDOM);
  EXPECT_EQ(GetNextDlgGroupItem(dialog, random, FALSE), GetDlgItem(dialog, IDC_TAIL_BLACK))
      << "the tail-colour pair stays a group of two";
  ClickButton(dialog, IDCANCEL);
  EXPECT_TRUE(run.WaitForEnd());
}
