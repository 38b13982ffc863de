// The settings dialog of the real Thumbrix.exe /CONFIG, driven as a user
// would drive it, against the real registry.

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/ThumbnailSettings.h"
#include "tests/support/TestProcess.h"
#include "tests/support/TestRegistry.h"
#include "tests/support/UiDriver.h"
#include "settings/ThumbrixDlgResource.h"

namespace {

using namespace std::string_literals;

constexpr int kSizeBox = IDC_THUMBNAIL_SIZE;
constexpr int kFolderBox = IDC_THUMBNAIL_FOLDER;
// In list order, which the test that selects an entry by index relies on.
const std::vector<std::string> kSizeEntries{"60x60", "80x80", "120x120"};

// One configure run: the program started with the arguments, and its dialog.
class ConfigureRun {
public:
    explicit ConfigureRun(const std::string& arguments = "/CONFIG /LANG=EN") {
        // The quotes keep a program path with spaces together as one argument. If the start fails
        // or no window turns up, dialog_ stays null, which is why each test asserts on Dialog()
        // before using it.
        if (process_.Start("\"" + ThumbrixExePath() + "\" " + arguments)) {
            dialog_ = WaitForTopLevelWindow(process_.ProcessId(), "");
        }
    }

    HWND Dialog() const { return dialog_; }
    std::string Caption() const { return WindowText(dialog_); }
    std::string Folder() const { return DialogItemText(dialog_, kFolderBox); }
    std::string Size() const { return DialogItemText(dialog_, kSizeBox); }
    void Type(const std::string& folder, const std::string& size) const {
        SetDialogItemText(dialog_, kFolderBox, folder);
        SetDialogItemText(dialog_, kSizeBox, size);
    }
    // The control with the keyboard focus, once the dialog has been activated.
    HWND WaitForFocus() const {
        // Polls 100 times with 50 ms between, so it gives up after about 5 seconds. The focus
        // arrives only some time after the window exists.
        for (int i = 0; i < 100; ++i) {
            if (HWND focus = FocusedWindow(dialog_)) return focus;
            Sleep(50);
        }
        return nullptr;
    }
    // Keys go where a keyboard sends them: to the control with the focus.
    HWND KeyTarget() const {
        HWND focus = WaitForFocus();
        // Without any focus the key still goes to the dialog window, so the test fails on its
        // expectations rather than on a null handle.
        return focus != nullptr ? focus : dialog_;
    }

    // The exit code once the program has ended; nullopt if it does not end.
    std::optional<DWORD> ExitCode() {
        DWORD code = 0;
        // The limit keeps a hanging program from blocking the whole test run. The nullopt then
        // differs from every exit code, so comparing it with 0u fails.
        if (!process_.Wait(20000, code)) return std::nullopt;
        return code;
    }

private:
    RunningProcess process_;
    HWND dialog_ = nullptr;
};

class SettingsDialog : public ::testing::Test {
protected:
    // Works on the current user's real key: settings stored there before the test are lost.
    // Clearing it here as well as in TearDown covers values left behind by an interrupted run.
    void SetUp() override { DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKeyPath); }
    void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKeyPath); }

    static void Store(const char* name, const RegistryValue& value) {
        WriteRegistryValue(HKEY_CURRENT_USER, kSettingsKeyPath, name, value);
    }
    static void StoreText(const char* name, const std::string& text) {
        // RegistryValue holds the raw bytes, so the terminating zero must be added by hand:
        // "60x60" is stored as 6 bytes.
        Store(name, {REG_SZ, text + '\0'});
    }
    static std::optional<RegistryValue> Stored(const char* name) {
        return ReadRegistryValue(HKEY_CURRENT_USER, kSettingsKeyPath, name);
    }
};

std::string Upper(std::string text) {
    // Changes the copy in place. Windows can report a class as "Button" or "BUTTON", and upper
    // case makes both compare equal.
    CharUpperA(text.data());
    return text;
}

// Class, id and text of each control, in template order.
std::vector<std::string> Controls(HWND dialog) {
    std::vector<std::string> controls;
    for (HWND child : ChildWindows(dialog)) {
        // The cast turns a label's id 0xFFFF into -1, as in the template reader. An empty text
        // leaves the trailing space that the expected "EDIT 1001 " has.
        controls.push_back(Upper(WindowClass(child)) + " " +
                           std::to_string(static_cast<short>(GetDlgCtrlID(child))) + " " +
                           WindowText(child));
    }
    return controls;
}

// In the German size label ß is written in octal because a hex escape would run on into the
// following "e", itself a hex digit. The hex escape for ü can stand, since "r" ends it.
TEST_F(SettingsDialog, SpeaksTheLanguageThatLangChose) {
    // Windows-1252: \xFC is ü; \366\337 are ö and ß.
    const std::vector<std::string> german{"STATIC -1 Verzeichnis f\xFCr Miniaturansichten:",
                                          "EDIT 1001 ",
                                          "STATIC -1 Miniaturansicht-Gr\366\337e:",
                                          "COMBOBOX 1000 80x80",
                                          "BUTTON 1 OK",
                                          "BUTTON 2 Abbrechen"};
    const std::vector<std::string> english{
        "STATIC -1 Thumbnails folder:", "EDIT 1001 ",  "STATIC -1 Thumbnail size:",
        "COMBOBOX 1000 80x80",          "BUTTON 1 OK", "BUTTON 2 Cancel"};
    struct Case {
        const char* arguments;
        const char* caption;
        // Refers to the lists above instead of copying them, so they must outlive the cases.
        const std::vector<std::string>& controls;
    };
    // The last two cases give several languages: the later known one wins, and the unknown FR at
    // the end does not undo EN.
    const Case cases[] = {
        {"/CONFIG /LANG=DE", "Thumbrix Testen", german},
        {"/config /lang=en", "Thumbrix Test", english},
        {"/LANG=EN /CONFIG /LANG=DE", "Thumbrix Testen", german},
        {"/CONFIG /LANG=DE /LANG=EN /LANG=FR", "Thumbrix Test", english},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ConfigureRun run(c.arguments);
        ASSERT_NE(run.Dialog(), nullptr);
        EXPECT_EQ(run.Caption(), c.caption);
        EXPECT_EQ(Controls(run.Dialog()), c.controls);
        EXPECT_EQ(ComboBoxEntries(run.Dialog(), kSizeBox), kSizeEntries);
        PressButton(run.Dialog(), IDCANCEL);
        // Waiting here also makes sure that one program has ended before the next case starts its
        // own.
        EXPECT_EQ(run.ExitCode(), 0u);
    }
}

TEST_F(SettingsDialog, WithNothingStoredOkStoresAnEmptyFolderAnd80x80) {
    // The host's window handle is not made the dialog's owner.
    ConfigureRun run("/CONFIG /LANG=EN /PARENTHWND=1A2B");
    ASSERT_NE(run.Dialog(), nullptr);
    EXPECT_EQ(run.Folder(), "");
    EXPECT_EQ(run.Size(), "80x80");
    EXPECT_EQ(run.WaitForFocus(), GetDlgItem(run.Dialog(), kFolderBox));
    EXPECT_EQ(GetWindow(run.Dialog(), GW_OWNER), nullptr);

    RECT workArea = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    RECT window = {};
    GetWindowRect(run.Dialog(), &window);
    // left + right is twice the centre, so a tolerance of 2 allows one pixel off centre. In a work
    // area from 0 to 1920, a window from 809 to 1110 gives 1919 against 1920 and passes.
    EXPECT_NEAR(window.left + window.right, workArea.left + workArea.right, 2);
    EXPECT_NEAR(window.top + window.bottom, workArea.top + workArea.bottom, 2);

    PressButton(run.Dialog(), IDOK);
    EXPECT_EQ(run.ExitCode(), 0u);
    // The s suffix keeps the zero byte: this is a value of one byte, whereas the plain literal
    // would turn into an empty string.
    EXPECT_EQ(Stored("Folder"), (RegistryValue{REG_SZ, "\0"s}));
    EXPECT_EQ(Stored("Size"), (RegistryValue{REG_SZ, "80x80\0"s}));
}

TEST_F(SettingsDialog, ShowsStoredTextsAsTheyAre) {
    struct Case {
        // nullopt means that the value is not written at all, as opposed to an empty text, which
        // is written as a lone zero.
        std::optional<std::string> folder, size;
        const char* shownFolder;
        const char* shownSize;
    };
    const Case cases[] = {
        {"C:\\Thumbs", "100x50", "C:\\Thumbs", "100x50"},  // no list entry
        {"", "", "", ""},                                  // an empty size is no absent one
        {"D:\\Only folder", std::nullopt, "D:\\Only folder", "80x80"},
        {std::nullopt, "no digits", "", "no digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownFolder + "|"s + c.shownSize);
        // The fixture clears the key only once per test. Without this, the case that stores no
        // size would find the empty size of the case before it and not show the default 80x80.
        DeleteRegistryTree(HKEY_CURRENT_USER, kSettingsKeyPath);
        if (c.folder) StoreText("Folder", *c.folder);
        if (c.size) StoreText("Size", *c.size);
        ConfigureRun run;
        ASSERT_NE(run.Dialog(), nullptr);
        EXPECT_EQ(run.Folder(), c.shownFolder);
        EXPECT_EQ(run.Size(), c.shownSize);
        EXPECT_EQ(ComboBoxEntries(run.Dialog(), kSizeBox), kSizeEntries);
        PressButton(run.Dialog(), IDCANCEL);
        EXPECT_EQ(run.ExitCode(), 0u);
    }
}

TEST_F(SettingsDialog, CancelEscapeAndTheCloseBoxStoreNothing) {
    StoreText("Folder", "C:\\Old");
    StoreText("Size", "60x60");
    const char* ways[] = {"Cancel", "Escape", "close box"};
    // The copy into std::string makes the comparisons below compare texts; between two const char*
    // they would compare addresses.
    for (const std::string way : ways) {
        SCOPED_TRACE(way);
        ConfigureRun run;
        ASSERT_NE(run.Dialog(), nullptr);
        // Both boxes are changed first, so that a way out which did store would show up in the
        // registry checks.
        run.Type("C:\\New", "120x120");
        if (way == "Cancel") PressButton(run.Dialog(), IDCANCEL);
        if (way == "Escape") PressEscape(run.KeyTarget());
        if (way == "close box") CloseByCloseBox(run.Dialog());
        EXPECT_EQ(run.ExitCode(), 0u);
        EXPECT_EQ(Stored("Folder"), (RegistryValue{REG_SZ, "C:\\Old\0"s}));
        EXPECT_EQ(Stored("Size"), (RegistryValue{REG_SZ, "60x60\0"s}));
    }
    // A further run shows that the dialog, too, still offers the old texts, not only that the
    // registry holds them.
    ConfigureRun again;
    ASSERT_NE(again.Dialog(), nullptr);
    EXPECT_EQ(again.Folder(), "C:\\Old");
    EXPECT_EQ(again.Size(), "60x60");
    PressButton(again.Dialog(), IDCANCEL);
    EXPECT_EQ(again.ExitCode(), 0u);
}

TEST_F(SettingsDialog, ALongFolderIsStoredWholeButNotShownAgain) {
    // 3 + 297 = 300 characters, which is more than the 259 that the store gives back when loading.
    const std::string folder = "C:\\" + std::string(297, 'x');
    {
        // The inner block ends this run before the next one starts, so the second dialog can only
        // know the folder from the registry.
        ConfigureRun run;
        ASSERT_NE(run.Dialog(), nullptr);
        run.Type(folder, "200x200");
        EXPECT_EQ(run.Folder(), folder);  // the folder box scrolls, it does not cut
        PressButton(run.Dialog(), IDOK);
        EXPECT_EQ(run.ExitCode(), 0u);
    }
    EXPECT_EQ(Stored("Folder"), (RegistryValue{REG_SZ, folder + '\0'}));
    EXPECT_EQ(Stored("Size"), (RegistryValue{REG_SZ, "200x200\0"s}));

    ConfigureRun next;
    ASSERT_NE(next.Dialog(), nullptr);
    EXPECT_EQ(next.Folder(), "");
    // The size comes back although the folder did not: a value that is too long does not affect
    // the other.
    EXPECT_EQ(next.Size(), "200x200");
    PressButton(next.Dialog(), IDCANCEL);
    EXPECT_EQ(next.ExitCode(), 0u);
}

TEST_F(SettingsDialog, OddStoredValuesShowAsTextUpToTheirFirstZero) {
    struct Case {
        RegistryValue folder, size;
        std::string shownFolder, shownSize;
    };
    // The first case has 260 bytes without any zero, which still show whole, and a DWORD whose
    // bytes 31 32 00 00 read as "12". In the second, 300 characters and a zero make 301 bytes, too
    // many to load, so the box is empty. The third stops at the first zero of a string list and
    // takes a value of no bytes as empty text, not as the default size.
    const Case cases[] = {
        {{REG_BINARY, std::string(260, 'b')},
         {REG_DWORD, "\x31\x32\0\0"s},
         std::string(260, 'b'),
         "12"},
        {{REG_SZ, std::string(300, 's') + '\0'}, {REG_SZ, "100x100"}, "", "100x100"},
        {{REG_MULTI_SZ, "x\0y\0\0"s}, {REG_BINARY, ""}, "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownSize);
        Store("Folder", c.folder);
        Store("Size", c.size);
        ConfigureRun run;
        ASSERT_NE(run.Dialog(), nullptr);
        EXPECT_EQ(run.Folder(), c.shownFolder);
        EXPECT_EQ(run.Size(), c.shownSize);
        PressButton(run.Dialog(), IDCANCEL);
        EXPECT_EQ(run.ExitCode(), 0u);
        // Showing an odd value and cancelling must not rewrite it: type and bytes are both
        // compared.
        EXPECT_EQ(Stored("Folder"), c.folder);
    }
}

TEST_F(SettingsDialog, WhatOkStoresIsWhatTheThumbnailJobLoads) {
    StoreText("Folder", "C:\\Old");
    StoreText("Size", "60x60");
    ConfigureRun run;
    ASSERT_NE(run.Dialog(), nullptr);
    SetDialogItemText(run.Dialog(), kFolderBox, "C:\\Thumbs");
    // The index counts from 0, so 2 is "120x120". The message sends the dialog no selection
    // notice, so the new size can only reach the registry if it is read from the box on OK.
    SendMessageA(GetDlgItem(run.Dialog(), kSizeBox), CB_SETCURSEL, 2, 0);  // picked from the list
    PressEnter(run.KeyTarget());  // OK is the default button
    EXPECT_EQ(run.ExitCode(), 0u);

    // Loaded in the test's own process, after the program has ended, so the registry is the only
    // way the texts can have got here.
    const ThumbnailSettings loaded = LoadThumbnailSettings();
    EXPECT_EQ(loaded.folder, "C:\\Thumbs");
    EXPECT_EQ(loaded.size, "120x120");
}

// Under a German Windows the platform picks the German dialog by itself, and
// "/LANG=EN" still gets the English one.
class SettingsDialogOnGermanWindows : public SettingsDialog {
protected:
    void SetUp() override {
        SettingsDialog::SetUp();
        // A failed ASSERT in SetUp skips the test body, so under another user language the test
        // fails here with the hint instead of on puzzling captions.
        ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_GERMAN)
            << "run with LC_ALL=de_DE.UTF-8";
    }
};

TEST_F(SettingsDialogOnGermanWindows, LangOverridesThePlatformsChoice) {
    // The unknown XX counts as no choice at all: it gives the same German dialog as the bare
    // /CONFIG.
    const std::pair<const char*, const char*> cases[] = {
        {"/CONFIG", "Thumbrix Testen"},
        {"/CONFIG /LANG=EN", "Thumbrix Test"},
        {"/CONFIG /LANG=XX", "Thumbrix Testen"},
    };
    for (const auto& [arguments, caption] : cases) {
        SCOPED_TRACE(arguments);
        ConfigureRun run(arguments);
        ASSERT_NE(run.Dialog(), nullptr);
        EXPECT_EQ(run.Caption(), caption);
        PressButton(run.Dialog(), IDCANCEL);
        EXPECT_EQ(run.ExitCode(), 0u);
    }
}

}  // namespace
