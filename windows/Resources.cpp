/*
 * Looks up resources of the running executable and returns views into its loaded image; the
 * language set here steers each later lookup through one unlocked global.
 */
#include "windows/Resources.h"

namespace {

LANGID g_resourceLanguage = 0;

HRSRC FindInChosenLanguage(HMODULE module, LPCSTR type, LPCSTR name) {
    if (g_resourceLanguage != 0) {
        // A resource missing in the chosen language falls through to the platform's pick instead
        // of failing.
        if (HRSRC found = FindResourceExA(module, type, name, g_resourceLanguage)) return found;
    }
    // Name before type here, the reverse of FindResourceExA.
    return FindResourceA(module, name, type);
}

}  // namespace

void SetResourceLanguage(LANGID language) { g_resourceLanguage = language; }

std::optional<std::string_view> FindResourceBytes(LPCSTR type, WORD id) {
    const HMODULE module = GetModuleHandleA(nullptr);
    const HRSRC found = FindInChosenLanguage(module, type, MAKEINTRESOURCEA(id));
    if (found == nullptr) return std::nullopt;
    // Resources of a loaded module are part of its image: nothing to free.
    const HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) return std::nullopt;
    return std::string_view(static_cast<const char*>(bytes), SizeofResource(module, found));
}
