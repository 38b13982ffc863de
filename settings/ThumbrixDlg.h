#pragma once
// The settings dialog: the user's thumbnail folder and size. It keeps no
// copy of the settings: while it is open they live in its two controls. Its
// system menu offers the program's legal notices, the one place the program
// shows them, without a control of their own.

#include <windows.h>

#include "windows/ModalDialog.h"

class CThumbrixDlg final : public ModalDialog {
public:
    explicit CThumbrixDlg(HWND parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSystemCommand(UINT command) override;

private:
    void ShowLegalNotices() const;
};
