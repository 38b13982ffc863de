#pragma once
// The system's own words for an error or status code.

#include <windows.h>

#include <string>

// FormatMessage's text for code, without the line end it comes with; empty
// when the system has none.
std::string SystemMessageText(DWORD code);
