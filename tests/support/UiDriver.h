#pragma once
// Drives another process's windows the way a user would: find them, read
// and set control texts, press buttons, Escape, the close box.

#include <windows.h>

#include <string>
#include <vector>

// The first visible top-level window of that process whose caption equals
// caption (any caption when empty); nullptr after the time-out.
HWND WaitForTopLevelWindow(DWORD processId, const std::string& caption, DWORD timeoutMs = 20000);
std::vector<HWND> VisibleTopLevelWindows(DWORD processId);

std::string WindowText(HWND window);
std::string WindowClass(HWND window);

// The window's own children (not theirs), in creation order: for a dialog,
// its template's order.
std::vector<HWND> ChildWindows(HWND parent);
// The window that has the keyboard focus in the thread that owns window.
HWND FocusedWindow(HWND window);

// For a combo box with an edit field these read and set the field's text.
std::string DialogItemText(HWND dialog, int id);
void SetDialogItemText(HWND dialog, int id, const std::string& text);
std::vector<std::string> ComboBoxEntries(HWND dialog, int id);

// Posted, as a click would be, so the test is not blocked by what follows.
void PressButton(HWND dialog, int id);
void PressEscape(HWND window);
void PressEnter(HWND window);
void CloseByCloseBox(HWND window);

struct MessageBoxContents {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
};
MessageBoxContents ReadMessageBox(HWND box);
