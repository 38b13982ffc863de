#pragma once
#include <windows.h>

// The settings dialog: thumbnail folder and size.
class CThumbrixDlg {
public:
    explicit CThumbrixDlg(HWND parent = nullptr) : parent_(parent) {}
    INT_PTR DoModal();

private:
    HWND parent_;
};
