// Template 102 and its list data as compiled into Thumbrix.exe, read back
// byte by byte in each language.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <tuple>
#include <vector>

#include "settings/ThumbrixDlgResource.h"

#include "tests/settings/DialogTemplateReader.h"
#include "tests/settings/SizeListData.h"
#include "tests/support/TestProcess.h"

namespace {

// The sublanguage goes above bit 10: German is 0x0400 + 0x07 = 0x0407, US English 0x0409.
constexpr LANGID kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list) {
    // The vector's address travels through the LONG_PTR parameter. Returning TRUE keeps the
    // enumeration going to the next language.
    reinterpret_cast<std::vector<LANGID>*>(list)->push_back(language);
    return TRUE;
}

class DialogTemplateInExe : public ::testing::Test {
protected:
    void SetUp() override {
        // Mapped as data, the program's code does not run; the handle serves for reading
        // resources.
        module_ = LoadLibraryExA(ThumbrixExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after the assertion in SetUp has failed, when there is no module to
        // free.
        if (module_ != nullptr) FreeLibrary(module_);
    }

    std::optional<std::string> Resource(LPCSTR type, LANGID language) const {
        HRSRC found = FindResourceExA(module_, type, MAKEINTRESOURCEA(102), language);
        if (found == nullptr) return std::nullopt;
        const void* bytes = LockResource(LoadResource(module_, found));
        // Copies by explicit length, because the data holds zero bytes, and the copy stays valid
        // after the module is freed.
        return std::string(static_cast<const char*>(bytes), SizeofResource(module_, found));
    }

    std::vector<LANGID> Languages(LPCSTR type) const {
        std::vector<LANGID> languages;
        EnumResourceLanguagesA(module_, type, MAKEINTRESOURCEA(102), CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        return languages;
    }

    HMODULE module_ = nullptr;
};

TEST_F(DialogTemplateInExe, ExistsInGermanAndEnglishOnly) {
    const std::vector<LANGID> both{kGerman, kEnglish};
    // Comparing vectors makes the order count too: German must be enumerated before English, and a
    // third language would fail the test.
    EXPECT_EQ(Languages(RT_DIALOG), both);
    EXPECT_EQ(Languages(MAKEINTRESOURCEA(240)), both);
}

// The two languages differ in texts and coordinates only: the same
// controls, which the dialog's code finds by id, of the same classes and
// styles, the same dialog style and font, and the same size list.
TEST_F(DialogTemplateInExe, BothLanguagesHaveTheSameControlsAndListData) {
    std::vector<DialogTemplate> dialogs;
    for (const LANGID language : {kGerman, kEnglish}) {
        SCOPED_TRACE(language);
        const auto bytes = Resource(RT_DIALOG, language);
        // The ASSERT lines leave the test at once, so the code after the loop can rely on two
        // dialogs, German at index 0.
        ASSERT_TRUE(bytes);
        const auto dialog = ReadDialogTemplate(*bytes);
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->caption.empty());
        dialogs.push_back(*dialog);
        EXPECT_EQ(Resource(MAKEINTRESOURCEA(240), language), kSizeListData);
    }
    const DialogTemplate& german = dialogs[0];
    const DialogTemplate& english = dialogs[1];
    EXPECT_EQ(german.style, english.style);
    EXPECT_EQ(german.exStyle, english.exStyle);
    EXPECT_EQ(german.typeface, english.typeface);
    EXPECT_EQ(german.pointSize, english.pointSize);
    EXPECT_EQ(german.charset, english.charset);
    // Reduces a dialog to what must agree. Texts and coordinates are left out, while the order of
    // the controls still counts.
    const auto controls = [](const DialogTemplate& dialog) {
        std::vector<std::tuple<int, std::string, DWORD, DWORD>> list;
        for (const DialogTemplateItem& item : dialog.items) {
            list.emplace_back(item.id, item.windowClass, item.style, item.exStyle);
        }
        return list;
    };
    EXPECT_EQ(controls(german), controls(english));
    // The controls the dialog's code reads and its two buttons.
    const auto has = [&german](int id, const char* windowClass) {
        for (const DialogTemplateItem& item : german.items) {
            if (item.id == id) return item.windowClass == windowClass;
        }
        return false;
    };
    EXPECT_TRUE(has(IDC_THUMBNAIL_FOLDER, "EDIT"));
    EXPECT_TRUE(has(IDC_THUMBNAIL_SIZE, "COMBOBOX"));
    EXPECT_TRUE(has(IDOK, "BUTTON"));
    EXPECT_TRUE(has(IDCANCEL, "BUTTON"));
}

}  // namespace
