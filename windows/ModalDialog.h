#pragma once
// A modal dialog on a dialog template of the executable. DoModal loads the
// template (in the run's language, see Resources.h), fills the controls from
// the template's list data, binds the control wrappers, centres the window
// and runs the platform's modal loop until a handler ends the dialog.
//
// Commands reach member functions through a table per class: a derived
// class returns its table from GetCommandMap, and commands it does not list
// go on to its base class's table. The base table sends OK to OnOK and
// Cancel to OnCancel; the platform turns Escape and the close box into
// Cancel.

#include <windows.h>

#include <cstddef>

#include "windows/Window.h"

// Hands the dialog's controls to the wrappers that stand for them, when the
// dialog opens (loading) and before it ends with OK (saving).
class DataExchange {
public:
    DataExchange(HWND dialog, bool saving) : dialog_(dialog), saving_(saving) {}
    bool Saving() const { return saving_; }

    void Control(int id, Window& control) const {
        if (!saving_) control.Attach(GetDlgItem(dialog_, id));
    }

private:
    HWND dialog_;
    bool saving_;
};

class ModalDialog {
public:
    using CommandHandler = void (*)(ModalDialog& dialog);
    struct CommandEntry {
        WORD id;
        WORD notification;  // BN_CLICKED (0) for a button or a key that stands for one
        CommandHandler handler;
    };
    struct CommandMap {
        const CommandMap* base;  // where lookup goes on; nullptr ends it
        const CommandEntry* entries;
        std::size_t count;
    };

    // Without an owner the dialog is centred in the primary screen's work area.
    explicit ModalDialog(WORD templateId, HWND owner = nullptr)
        : templateId_(templateId), owner_(owner) {}
    virtual ~ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // IDOK, IDCANCEL or what a handler gave EndDialog; -1 when the template
    // is missing or an entry of its list data cannot be added.
    INT_PTR DoModal();

protected:
    // A table entry's handler: &Call<Derived, &Derived::OnSomething>.
    template <class Dialog, void (Dialog::*Handler)()>
    static void Call(ModalDialog& dialog) {
        (static_cast<Dialog&>(dialog).*Handler)();
    }

    virtual const CommandMap* GetCommandMap() const;
    virtual void DoDataExchange(DataExchange&) {}
    // Runs once the list data are in and the controls are bound. True lets
    // the platform put the focus on the first tab stop.
    virtual bool OnInitDialog() { return true; }

    void OnOK();
    void OnCancel();
    void EndDialog(INT_PTR result) const { ::EndDialog(handle_, result); }

    HWND Handle() const { return handle_; }
    Window Item(int id) const { return Window(GetDlgItem(handle_, id)); }

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR HandleInitDialog();
    bool AddListEntries() const;
    void Center() const;
    bool RouteCommand(WORD id, WORD notification);

    WORD templateId_;
    HWND owner_;
    HWND handle_ = nullptr;
};
