#include "windows/ModalDialog.h"

#include <iterator>

#include "windows/DialogInitData.h"
#include "windows/Resources.h"

INT_PTR ModalDialog::DoModal() {
    const auto dialogTemplate = FindResourceBytes(MAKEINTRESOURCEA(5), templateId_);  // RT_DIALOG
    if (!dialogTemplate) return -1;
    return DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                   reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate->data()),
                                   owner_, DialogProc, reinterpret_cast<LPARAM>(this));
}

const ModalDialog::CommandMap* ModalDialog::GetCommandMap() const {
    static const CommandEntry entries[] = {
        {IDOK, BN_CLICKED, &Call<ModalDialog, &ModalDialog::OnOK>},
        {IDCANCEL, BN_CLICKED, &Call<ModalDialog, &ModalDialog::OnCancel>},
    };
    static const CommandMap map = {nullptr, entries, std::size(entries)};
    return &map;
}

void ModalDialog::OnOK() {
    DataExchange saving(handle_, true);
    DoDataExchange(saving);
    EndDialog(IDOK);
}

void ModalDialog::OnCancel() { EndDialog(IDCANCEL); }

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
            return dialog->RouteCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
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
    DataExchange loading(handle_, false);
    DoDataExchange(loading);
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

bool ModalDialog::RouteCommand(WORD id, WORD notification) {
    for (const CommandMap* map = GetCommandMap(); map != nullptr; map = map->base) {
        for (std::size_t i = 0; i < map->count; ++i) {
            const CommandEntry& entry = map->entries[i];
            if (entry.id == id && entry.notification == notification) {
                entry.handler(*this);
                return true;
            }
        }
    }
    return false;
}
