#pragma once
// Thin views on windows that the platform owns: a control of a dialog lives
// and dies with the dialog, so these never destroy what they point at.

#include <windows.h>

#include <string>

class Window {
public:
    Window() = default;
    explicit Window(HWND handle) : handle_(handle) {}

    HWND Handle() const { return handle_; }

    // For a combo box with an edit field: the text the field shows.
    std::string Text() const;
    void SetText(const std::string& text) const;

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(handle_, message, wParam, lParam);
    }

private:
    HWND handle_ = nullptr;
};

class ComboBox : public Window {
public:
    using Window::Window;

    // Selects the list entry and shows it in the edit field.
    void SetCurSel(int index) const { Send(CB_SETCURSEL, static_cast<WPARAM>(index)); }
};
