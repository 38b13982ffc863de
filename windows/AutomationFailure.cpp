#include "windows/AutomationFailure.h"

#include <cstdio>

#include "windows/SystemMessage.h"

std::string AutomationFailure::MessageText() const {
    if (!description_.empty()) return description_;
    std::string text = SystemMessageText(static_cast<DWORD>(status_));
    if (text.empty()) {
        // A status that the system has no words for must still not pass unseen.
        char fallback[64];
        std::snprintf(fallback, sizeof(fallback), "Automation error 0x%08lX.",
                      static_cast<unsigned long>(status_));
        text = fallback;
    }
    return text;
}
