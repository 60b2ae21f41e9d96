#include <gtest/gtest.h>

#include <string>

#include "resources/resource.h"
#include "scrnsave/scrnsave.h"
#include "support/dialog_controls.h"
#include "support/message_pump.h"
#include "support/modal_dialog.h"
#include "support/settings_files.h"
#include "support/test_window.h"

class ConfigurationMode : public WithoutSettingsFiles {};

// The command lines Windows uses for configuration mode, run through the
// screen-saver layer as the program runs them.
TEST_F(ConfigurationMode, OpensTheSettingsDialogForEveryForm) {
  // The Display control panel names its own window; the one in front is
  // another, so that the two ways of finding an owner differ.
  HWND named = MakeTestWindow(L"YuraponConfigureOwner", WHITE_BRUSH, 0, 0, 0, 100, 100);
  HWND front = MakeTestWindow(L"YuraponConfigureOwner", WHITE_BRUSH, 0, 200, 0, 100, 100);
  ASSERT_NE(named, nullptr);
  ASSERT_NE(front, nullptr);
  const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(named));
  struct Row {
    std::string arguments;
    bool ownedByNamedWindow;
  };
  const Row rows[] = {{"/c", false}, {"/C", false}, {"-c", false}, {"", false}, {"/c:" + handle, true},
                      {"-C:" + handle, true}, {"/c:4294967290", false}};
  for (const Row& row : rows) {
    const std::string what = "\"" + row.arguments + "\"";
    SetForegroundWindow(front);
    ASSERT_TRUE(PumpUntil([front] { return GetForegroundWindow() == front; }))
        << what << ": the front window never came to the front";
    const SaverCommand command = ParseSaverCommand(row.arguments);
    ASSERT_EQ(command.mode, SaverMode::Configure) << what;
    ModalDialogRun run([command] { return static_cast<INT_PTR>(RunScreenSaver(command)); });
    HWND dialog = run.WaitForDialog(HasControl(IDC_LINE_COUNT_EDIT));
    ASSERT_NE(dialog, nullptr) << what;
    HWND owner = row.ownedByNamedWindow ? named : front;
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner) << what;
    EXPECT_FALSE(IsWindowEnabled(owner)) << what << ": modal to its owner";
    ClickButton(dialog, IDCANCEL);
    ASSERT_TRUE(run.WaitForEnd()) << what;
    EXPECT_EQ(run.result(), 0) << what;
    EXPECT_TRUE(IsWindowEnabled(owner)) << what;
  }
  DestroyWindow(named);
  DestroyWindow(front);
  EXPECT_TRUE(RegisterDialogClasses(GetModuleHandleW(nullptr)));
}
