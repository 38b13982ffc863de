#pragma once
// The settings dialog: the user's thumbnail folder and size. It keeps no
// copy of the settings: while it is open they live in its two controls.

#include <windows.h>

#include "windows/ModalDialog.h"
#include "windows/Window.h"

class CThumbrixDlg final : public ModalDialog {
public:
    explicit CThumbrixDlg(HWND parent = nullptr);

protected:
    const CommandMap* GetCommandMap() const override;
    void DoDataExchange(DataExchange& exchange) override;
    bool OnInitDialog() override;

private:
    void OnOkClicked();

    ComboBox sizeBox_;
};
