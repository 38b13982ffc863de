#include "windows/ModalDialog.h"

#include <exception>
#include <utility>

#include "windows/DialogInitData.h"
#include "windows/DialogTemplate.h"
#include "windows/MonitorDpi.h"
#include "windows/Resources.h"

INT_PTR ModalDialog::DoModal() {
    const auto dialogTemplate = FindResourceBytes(MAKEINTRESOURCEA(5), templateId_);  // RT_DIALOG
    if (!dialogTemplate) return -1;
    if (auto parsed = ReadDialogTemplate(*dialogTemplate)) layout_.emplace(std::move(*parsed));
    const INT_PTR result = DialogBoxIndirectParamA(
        GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate->data()),
        owner_, DialogProc, reinterpret_cast<LPARAM>(this));
    layout_.reset();  // the dialog and its controls are gone
    // A handler's exception, kept while the platform's modal loop ended.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return result;
}

// No C++ exception may unwind through the platform's dialog manager: the
// dialog keeps it, ends with -1, and DoModal raises it again.
INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return HandleMessage(window, message, wParam, lParam);
    } catch (...) {
        auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(window, DWLP_USER));
        if (dialog != nullptr && !dialog->failure_) dialog->failure_ = std::current_exception();
        ::EndDialog(window, -1);
        return TRUE;
    }
}

INT_PTR ModalDialog::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        auto* dialog = reinterpret_cast<ModalDialog*>(lParam);
        dialog->handle_ = window;
        return dialog->HandleInitDialog();
    }
    // Messages before WM_INITDIALOG (the font, the controls' creation) find no dialog yet.
    auto* dialog = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) break;
            if (LOWORD(wParam) == IDOK) {
                dialog->OnOK();
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                dialog->OnCancel();
                return TRUE;
            }
            break;
        case WM_SYSCOMMAND:
            if (dialog->OnSystemCommand(static_cast<UINT>(wParam & 0xFFF0))) return TRUE;
            break;
        case WM_DPICHANGED:
            // Moved to a monitor of another DPI, or that monitor's scale was
            // changed: the system suggests where the window goes.
            if (dialog->layout_) {
                RECT place = {};
                if (lParam != 0) {
                    place = *reinterpret_cast<const RECT*>(lParam);
                } else {
                    GetWindowRect(window, &place);
                }
                dialog->layout_->LayOut(window, HIWORD(wParam), {place.left, place.top});
                return TRUE;
            }
            break;
        case WM_NCDESTROY:
            dialog->handle_ = nullptr;
            break;
    }
    return FALSE;
}

INT_PTR ModalDialog::HandleInitDialog() {
    if (!AddListEntries()) {
        // Ended before the modal loop starts: DoModal returns at once.
        EndDialog(-1);
        return FALSE;
    }
    if (layout_) {
        // Windows 10 1703 and later would scale the dialog themselves on a
        // DPI change; it lays itself out instead, the same on every version.
        KeepDialogManagerFromRescaling(handle_);
        layout_->Fit(handle_, WindowDpi(handle_));
    }
    Center();
    return OnInitDialog() ? TRUE : FALSE;
}

bool ModalDialog::AddListEntries() const {
    const auto bytes = FindResourceBytes(MAKEINTRESOURCEA(kDialogInitResourceType), templateId_);
    if (!bytes) return true;  // a template without list data
    const auto records = ParseDialogInitData(*bytes);
    if (!records) return false;
    for (const DialogInitRecord& record : *records) {
        if (record.message != kDialogInitComboAddString) return false;
        const HWND control = GetDlgItem(handle_, record.controlId);
        if (control == nullptr) return false;
        // c_str: the entry ends at its zero, also when the data lack one.
        const LRESULT added =
            SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record.data.c_str()));
        if (added == CB_ERR || added == CB_ERRSPACE) return false;
    }
    return true;
}

void ModalDialog::AddSystemMenuItem(UINT command, const wchar_t* text) const {
    const HMENU menu = GetSystemMenu(handle_, FALSE);
    if (menu == nullptr) return;  // a window without one: nothing to offer there
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, command, text);
}

void ModalDialog::Center() const {
    RECT area = {};
    if (owner_ != nullptr) {
        GetWindowRect(owner_, &area);
    } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);  // the primary screen's
    }
    RECT window = {};
    GetWindowRect(handle_, &window);
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    const LONG x = area.left + (area.right - area.left - width) / 2;
    const LONG y = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(handle_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
