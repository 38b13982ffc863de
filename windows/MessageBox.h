#pragma once
#include <string_view>

// The program's only kind of message: OK, exclamation icon, captioned with
// the application's name, text cut to 255 bytes. Returns when it is closed.
void ShowMessage(std::string_view text);
