/*
 * Finds and operates the windows of another process through window messages. A test usually gets a
 * window from WaitForTopLevelWindow, using the process id, then reads or sets its controls by
 * dialog id. Texts are read and set with sent messages, so the result is there on return; keys,
 * clicks and closing are posted, so their effect comes later and has to be waited for.
 */
#include "tests/support/UiDriver.h"

namespace {

// Passed through EnumWindows as its LPARAM: the process to look for goes in, the matching windows
// come out.
struct Search {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) search->found.push_back(window);
    // Returning TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

BOOL CALLBACK CollectChildren(HWND window, LPARAM parameter) {
    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

// Both messages go to the given window, whether or not it has the focus. The key-up's top two bits
// say that the key was down and is now released.
void PressKey(HWND window, WPARAM key) {
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

std::vector<HWND> VisibleTopLevelWindows(DWORD processId) {
    Search search{processId, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Looks at least once, even with a time-out of 0, then again after each pause of 50 ms.
HWND WaitForTopLevelWindow(DWORD processId, const std::string& caption, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    do {
        for (HWND window : VisibleTopLevelWindows(processId)) {
            if (caption.empty() || WindowText(window) == caption) return window;
        }
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

// Sends the messages itself because GetWindowTextA cannot read a control's text in another
// process. The buffer has one character more for the terminating zero, and the text is then cut to
// what was really copied, as the announced length may be larger.
std::string WindowText(HWND window) {
    const LRESULT length = SendMessageA(window, WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied =
        SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::string WindowClass(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// EnumChildWindows also visits children of children, such as the edit field inside a combo box;
// comparing the parent drops those.
std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(parent, CollectChildren, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> own;
    for (HWND child : all) {
        if (GetParent(child) == parent) own.push_back(child);
    }
    return own;
}

// GetFocus knows only the calling thread's windows, so the owning thread is asked instead. nullptr
// means that the query failed or that no window there has the focus.
HWND FocusedWindow(HWND window) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

std::string DialogItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

// SetWindowTextA cannot change a control in another process, but a sent WM_SETTEXT can.
void SetDialogItemText(HWND dialog, int id, const std::string& text) {
    SendMessageA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::vector<std::string> ComboBoxEntries(HWND dialog, int id) {
    // Read as wide text and converted here: Wine 8 hands an 8-bit CB_GETLBTEXT
    // from another process the entry's wide characters unconverted.
    HWND combo = GetDlgItem(dialog, id);
    std::vector<std::string> entries;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
        // A negative length is CB_ERR; that entry is left out, so the list can be shorter than the
        // count.
        if (length < 0) continue;
        std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(wide.data()));
        wide.resize(static_cast<std::size_t>(length));
        // Two bytes for each wide character are enough in a double-byte code page such as 932.
        // "80x80" gets 10 bytes and is cut to the 5 used.
        std::string entry(wide.size() * 2, '\0');
        const int bytes =
            WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), entry.data(),
                                static_cast<int>(entry.size()), nullptr, nullptr);
        // An empty entry converts to 0 bytes and stays in the list as an empty string.
        entry.resize(static_cast<std::size_t>(bytes > 0 ? bytes : 0));
        entries.push_back(entry);
    }
    return entries;
}

void PressButton(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void PressEscape(HWND window) { PressKey(window, VK_ESCAPE); }

void PressEnter(HWND window) { PressKey(window, VK_RETURN); }

// The same command that the close box itself sends, so the program's own closing code runs.
void CloseByCloseBox(HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

// Sorts the box's controls by window class: buttons are listed in the order they are enumerated,
// with their labels as set, and the last Static with text becomes the message.
MessageBoxContents ReadMessageBox(HWND box) {
    MessageBoxContents contents;
    contents.caption = WindowText(box);
    std::vector<HWND> children;
    EnumChildWindows(box, CollectChildren, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
        const std::string kind = WindowClass(child);
        const std::string text = WindowText(child);
        // Window class names do not depend on case, so neither does the comparison.
        if (_stricmp(kind.c_str(), "Button") == 0) {
            contents.buttons.push_back(text);
        } else if (_stricmp(kind.c_str(), "Static") == 0 && !text.empty()) {
            contents.text = text;  // the icon is a Static without text
        }
    }
    return contents;
}
