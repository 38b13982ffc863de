#pragma once
// Texts of the executable's string tables, in the language the run speaks
// (see Resources.h).

#include <windows.h>

#include <optional>
#include <string>

// The text of string id as stored (UTF-16); nothing when the table or the
// entry is missing or the table is cut short.
std::optional<std::wstring> LoadResourceText(WORD id);
