#pragma once
// The one resource the screen-saver layer asks of a program: the dialog it
// runs in configuration mode.  Windows' own screen savers number it so, and
// a program that uses this layer defines a dialog template with this id.

#define IDD_SETTINGS 2003
