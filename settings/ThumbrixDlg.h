#pragma once
// The settings dialog: the user's thumbnail folder and size. It keeps no
// copy of the settings: while it is open they live in its two controls.

#include <windows.h>

#include "windows/ModalDialog.h"

class CThumbrixDlg final : public ModalDialog {
public:
    explicit CThumbrixDlg(HWND parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
