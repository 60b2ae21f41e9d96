#pragma once
// Resource and control ids.  The numbers Windows and the program's files fix
// (string 1, dialog 2003) keep their values.

#define IDS_DESCRIPTION 1  // the name the Display control panel lists

#include "scrnsave/settings_dialog_id.h"  // IDD_SETTINGS, fixed by the screen-saver layer
#define IDD_ABOUT 104

#define IDI_PROGRAM 105
#define IDCUR_LINK 102   // pointing hand over the About box links
#define IDR_LOGO 103     // one-bit logo, resource type "BINARY"

// Settings dialog controls
#define IDC_VERSION_BUTTON 1000
#define IDC_DRIFT_OFF 1004
#define IDC_DRIFT_ON 1005
#define IDC_TAIL_BLACK 1006
#define IDC_TAIL_RANDOM 1007
#define IDC_LINE_COUNT_EDIT 1008
#define IDC_LINE_COUNT_BAR 1009
#define IDC_FINENESS_EDIT 1010
#define IDC_FINENESS_BAR 1011
#define IDC_CHANGE_AMOUNT_EDIT 1012
#define IDC_CHANGE_AMOUNT_BAR 1013
#define IDC_MONITORS_SPAN 1014     // one radio button per monitorMode value,
#define IDC_MONITORS_EACH 1015     // in its order
#define IDC_MONITORS_PRIMARY 1016

// About box controls
#define IDC_ABOUT_ICON 1001
#define IDC_HOME_PAGE_LINK 1002
#define IDC_MAIL_LINK 1003
