#pragma once
// The DPI a window is shown at, and the calls of newer Windows versions that
// the dialog needs for it. The program targets Windows 7, so each of those is
// looked up when it is needed and left out where the system lacks it.

#include <windows.h>

// The DPI of the monitor that shows the window: GetDpiForWindow (Windows 10
// 1607 on), else the monitor's effective DPI (Windows 8.1 on), else the one
// DPI that Windows 7 gives every monitor.
UINT WindowDpi(HWND window);

// Keeps the dialog manager of Windows 10 1703 and later from scaling the
// dialog by itself when its DPI changes: the dialog lays itself out.
void KeepDialogManagerFromRescaling(HWND dialog);
