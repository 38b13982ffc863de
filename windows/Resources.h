#pragma once
// Resources of the program file, looked up by number. The platform picks
// their language unless the run was told which language to speak: then that
// language is asked for first, so that the choice holds on every Windows
// version, including those whose loader no longer follows the thread locale.

#include <windows.h>

#include <optional>
#include <string_view>

// 0 (the start value) leaves the choice to the platform.
void SetResourceLanguage(LANGID language);

// The bytes of the executable's resource; they stay valid for the whole run.
// nullopt when the resource does not exist.
std::optional<std::string_view> FindResourceBytes(LPCSTR type, WORD id);
