/*
 * Asks FormatMessageA for the system's text of a code and trims its tail.
 */
#include "windows/SystemMessage.h"

#include "windows/Win32Handles.h"

std::string SystemMessageText(DWORD code) {
    UniqueLocalMemory buffer;
    // The call allocates the buffer and stores its address through Put(), hence the cast;
    // IGNORE_INSERTS leaves marks such as %1 unfilled, as no arguments are given.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPSTR>(buffer.Put()), 0, nullptr);
    if (length == 0 || !buffer) return std::string();
    std::string text(static_cast<const char*>(buffer.Get()), length);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}
