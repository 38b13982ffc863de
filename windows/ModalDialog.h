#pragma once
// A modal dialog on a dialog template of the executable. DoModal loads the
// template (in the run's language, see Resources.h), fills the controls from
// the template's list data, lays it out for the DPI of the monitor it shows
// on (again whenever that DPI changes), centres the window and runs the
// platform's modal loop. OK goes to OnOK and Cancel to OnCancel; the platform turns Escape and
// the close box into Cancel. Items a dialog adds to its window's system menu go to
// OnSystemCommand. Other commands are left to the platform.

#include <windows.h>

#include <exception>
#include <optional>

#include "windows/DialogLayout.h"
#include "windows/Window.h"

class ModalDialog {
public:
    // Without an owner the dialog is centred in the primary screen's work area.
    explicit ModalDialog(WORD templateId, HWND owner = nullptr)
        : templateId_(templateId), owner_(owner) {}
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // IDOK, IDCANCEL or what a handler gave EndDialog; -1 when the template
    // is missing or an entry of its list data cannot be added. An exception
    // of a handler ends the dialog and leaves DoModal.
    INT_PTR DoModal();

protected:
    // Runs once the list data are in. True lets the platform put the focus
    // on the first tab stop.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // A command of the system menu (its low four bits cleared, as the system
    // uses them); true when the dialog carried it out, false leaves it to the
    // platform.
    virtual bool OnSystemCommand(UINT command) {
        (void)command;
        return false;
    }

    // Adds an item to the window's system menu, after a separator. Its command
    // must be below 0xF000 (the system's own) with its low four bits clear.
    void AddSystemMenuItem(UINT command, const wchar_t* text) const;

    void EndDialog(INT_PTR result) const { ::EndDialog(handle_, result); }

    HWND Handle() const { return handle_; }
    Window Item(int id) const { return Window(GetDlgItem(handle_, id)); }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleInitDialog();
    bool AddListEntries() const;
    void Center() const;

    WORD templateId_;
    HWND owner_;
    HWND handle_ = nullptr;
    std::exception_ptr failure_;
    std::optional<DialogLayout> layout_;  // while DoModal runs, for a DIALOGEX template
};
