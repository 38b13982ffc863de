// The settings store against the real registry, in this process.

#include <aclapi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "windows/Win32Handles.h"
#include "settings/ThumbnailSettings.h"
#include "tests/support/TestRegistry.h"

namespace {

using namespace std::string_literals;

class SettingsStore : public ::testing::Test {
protected:
    // This is the key that the settings dialog's tests clear as well, so running the two at the
    // same time would let them delete each other's values.
    void SetUp() override { DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKeyPath); }
    void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKeyPath); }

    static void Store(const char* name, DWORD type, const std::string& bytes) {
        // Type and bytes go in exactly as given and no zero is added, which lets a test store
        // texts without a terminator.
        WriteRegistryValue(HKEY_CURRENT_USER, kSettingsKeyPath, name, {type, bytes});
    }
    static std::optional<RegistryValue> Stored(const char* name) {
        return ReadRegistryValue(HKEY_CURRENT_USER, kSettingsKeyPath, name);
    }
};

TEST_F(SettingsStore, FirstLoadCreatesTheEmptyKey) {
    // The first pass finds no key, since SetUp deleted it; the second finds the one that the first
    // load created. Both must report absent texts and leave the key without values.
    for (int load = 0; load < 2; ++load) {
        const ThumbnailSettings settings = LoadThumbnailSettings();
        EXPECT_FALSE(settings.folder);
        EXPECT_FALSE(settings.size);
        EXPECT_EQ(RegistryValueCount(HKEY_CURRENT_USER, kSettingsKeyPath), 0);
    }
}

TEST_F(SettingsStore, SavesTextsAsZeroEndedRegSz) {
    SaveThumbnailSettings("C:\\Thumbs", "80x80");
    EXPECT_EQ(Stored("Folder"), (RegistryValue{REG_SZ, "C:\\Thumbs\0"s}));
    EXPECT_EQ(Stored("Size"), (RegistryValue{REG_SZ, "80x80\0"s}));
    const ThumbnailSettings settings = LoadThumbnailSettings();
    EXPECT_EQ(settings.folder, "C:\\Thumbs");
    EXPECT_EQ(settings.size, "80x80");

    // Empty texts are present and empty, not absent; nothing is trimmed or checked.
    SaveThumbnailSettings("", " x ");
    EXPECT_EQ(Stored("Folder"), (RegistryValue{REG_SZ, "\0"s}));
    EXPECT_EQ(LoadThumbnailSettings().folder, "");
    EXPECT_EQ(LoadThumbnailSettings().size, " x ");
}

// Each value is loaded on its own: with only the size stored, the folder is absent and the size
// still arrives.
TEST_F(SettingsStore, AMissingValueIsAbsentAlone) {
    Store("Size", REG_SZ, "120x120\0"s);
    const ThumbnailSettings settings = LoadThumbnailSettings();
    EXPECT_FALSE(settings.folder);
    EXPECT_EQ(settings.size, "120x120");
}

TEST_F(SettingsStore, TextsUpTo259BytesComeBackLongerOnesAreStoredButAbsent) {
    // The limit counts the terminating zero: 259 characters make 260 bytes and load, 260 make 261
    // and do not.
    for (std::size_t length : {259u, 260u, 261u, 1000u}) {
        SCOPED_TRACE(length);
        const std::string folder(length, 'f');
        SaveThumbnailSettings(folder, "80x80");
        // Saving does not cut the text, so even the 1000 characters are in the registry with their
        // zero.
        EXPECT_EQ(Stored("Folder")->bytes, folder + '\0');
        const ThumbnailSettings settings = LoadThumbnailSettings();
        if (length <= 259) {
            EXPECT_EQ(settings.folder, folder);
        } else {
            EXPECT_FALSE(settings.folder);
        }
        EXPECT_EQ(settings.size, "80x80");
    }
}

TEST_F(SettingsStore, AnyStoredBytesLoadAsTextUpToTheFirstZero) {
    struct Case {
        DWORD type;
        std::string bytes;
        // nullopt stands for a value that loads as absent, unlike "", which loads as an empty
        // text.
        std::optional<std::string> loaded;
    };
    const Case cases[] = {
        {REG_SZ, "abc", "abc"},  // no terminating zero
        {REG_SZ, std::string(259, 's'), std::string(259, 's')},
        {REG_DWORD, "\x31\x32\0\0"s, "12"},  // 0x3231
        {REG_BINARY, "ab\0cd"s, "ab"},
        {REG_MULTI_SZ, "x\0y\0\0"s, "x"},
        {REG_BINARY, "", ""},
        // The whole buffer without a zero: taken as 260 bytes of text, not one more.
        {REG_BINARY, std::string(260, 'b'), std::string(260, 'b')},
        {REG_BINARY, std::string(261, 'b'), std::nullopt},
    };
    for (const Case& c : cases) {
        // Names type and length rather than the bytes, which may be empty or contain zeros.
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.bytes.size() << " bytes");
        Store("Folder", c.type, c.bytes);
        // Both values get the same bytes, to show that folder and size follow the same rule.
        Store("Size", c.type, c.bytes);
        const ThumbnailSettings settings = LoadThumbnailSettings();
        EXPECT_EQ(settings.folder, c.loaded);
        EXPECT_EQ(settings.size, c.loaded);
    }
}

// Denies everyone the right to set values: opening with full access fails.
bool DenySetValue(HKEY root, const char* path, bool deny) {
    UniqueRegKey key;
    // Asks only for reading and changing the access list. KEY_SET_VALUE is not among these rights,
    // so the key can still be opened here to lift the denial while it is in force.
    if (RegOpenKeyExA(root, path, 0, READ_CONTROL | WRITE_DAC, key.Put()) != ERROR_SUCCESS) {
        key.Detach();
        return false;
    }
    char everyone[SECURITY_MAX_SID_SIZE];
    // Goes in as the buffer's size and comes back as the length of the SID.
    DWORD sidSize = sizeof(everyone);
    CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sidSize);
    EXPLICIT_ACCESS_A access = {};
    access.grfAccessPermissions = KEY_SET_VALUE;
    // Denying adds an entry for this trustee to the list; revoking takes the trustee's entries out
    // again.
    access.grfAccessMode = deny ? DENY_ACCESS : REVOKE_ACCESS;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.ptstrName = static_cast<LPSTR>(static_cast<void*>(everyone));
    PACL oldAcl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(key.Get(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        &oldAcl, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    PACL newAcl = nullptr;
    const bool done = SetEntriesInAclA(1, &access, oldAcl, &newAcl) == ERROR_SUCCESS &&
                      SetSecurityInfo(key.Get(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, newAcl, nullptr) == ERROR_SUCCESS;
    // The old list lies inside the descriptor, so the descriptor may be freed only after the new
    // list has been built from it. The system allocated both blocks, and LocalFree accepts null if
    // no new list was made.
    LocalFree(newAcl);
    LocalFree(descriptor);
    return done;
}

TEST_F(SettingsStore, SaveAndLoadWithoutFullAccessTouchNothing) {
    SaveThumbnailSettings("C:\\Old", "60x60");
    ASSERT_TRUE(DenySetValue(HKEY_CURRENT_USER, kSettingsKeyPath, true));
    SaveThumbnailSettings("C:\\New", "120x120");
    // Loading fails as a whole although the values could still be read, because it needs full
    // access too. The checks below therefore expect both texts to be absent.
    const ThumbnailSettings settings = LoadThumbnailSettings();
    // Lifted before the checks and before TearDown, so that the key is not left with the denial
    // when the test ends.
    ASSERT_TRUE(DenySetValue(HKEY_CURRENT_USER, kSettingsKeyPath, false));

    EXPECT_FALSE(settings.folder);
    EXPECT_FALSE(settings.size);
    // Reading the raw values shows that the old texts are still there, so the absent ones above
    // come from the refused access and not from lost data.
    EXPECT_EQ(Stored("Folder")->bytes, "C:\\Old\0"s);
    EXPECT_EQ(Stored("Size")->bytes, "60x60\0"s);
}

}  // namespace
