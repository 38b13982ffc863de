// Template 102 and its list data as compiled into Thumbrix.exe, read back
// byte by byte in each language.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/settings/SizeListData.h"
#include "tests/support/TestProcess.h"
#include "windows/DialogTemplate.h"

namespace {

constexpr LANGID kGerman = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

struct ExpectedItem {
    int id;
    const char* windowClass;
    DWORD style;
    std::u16string text;
    short x, y, cx, cy;
};

struct ExpectedDialog {
    LANGID language;
    std::u16string caption;
    short cx, cy;
    std::vector<ExpectedItem> items;
};

const ExpectedDialog kDialogs[] = {
    {kGerman,
     u"Thumbrix Testen",
     314,
     85,
     {
         {-1, "STATIC", 0x50020000, u"Verzeichnis f\u00FCr Miniaturansichten:", 7, 7, 118, 8},
         {1001, "EDIT", 0x50810080, u"", 122, 7, 185, 12},
         {-1, "STATIC", 0x50020000, u"Miniaturansicht-Gr\u00F6\u00DFe:", 7, 28, 105, 8},
         {1000, "COMBOBOX", 0x50210002, u"", 122, 26, 81, 81},
         {1, "BUTTON", 0x50010001, u"OK", 102, 62, 50, 16},
         {2, "BUTTON", 0x50010000, u"Abbrechen", 160, 62, 50, 16},
     }},
    {kEnglish,
     u"Thumbrix Test",
     282,
     84,
     {
         {-1, "STATIC", 0x50020000, u"Thumbnails folder:", 7, 7, 66, 8},
         {1001, "EDIT", 0x50810080, u"", 81, 7, 194, 12},
         {-1, "STATIC", 0x50020000, u"Thumbnail size:", 7, 28, 66, 8},
         {1000, "COMBOBOX", 0x50210002, u"", 81, 27, 81, 81},
         {1, "BUTTON", 0x50010001, u"OK", 81, 61, 50, 16},
         {2, "BUTTON", 0x50010000, u"Cancel", 149, 61, 50, 16},
     }},
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list) {
    reinterpret_cast<std::vector<LANGID>*>(list)->push_back(language);
    return TRUE;
}

class DialogTemplateInExe : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryExA(ThumbrixExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_ != nullptr) FreeLibrary(module_);
    }

    std::optional<std::string> Resource(LPCSTR type, LANGID language) const {
        HRSRC found = FindResourceExA(module_, type, MAKEINTRESOURCEA(102), language);
        if (found == nullptr) return std::nullopt;
        const void* bytes = LockResource(LoadResource(module_, found));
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
    EXPECT_EQ(Languages(RT_DIALOG), both);
    EXPECT_EQ(Languages(MAKEINTRESOURCEA(240)), both);
}

TEST_F(DialogTemplateInExe, MatchesTheDialogInEachLanguage) {
    for (const ExpectedDialog& expected : kDialogs) {
        SCOPED_TRACE(expected.language);
        const auto bytes = Resource(RT_DIALOG, expected.language);
        ASSERT_TRUE(bytes);
        const auto dialog = ReadDialogTemplate(*bytes);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->style, 0x90C800C8u);
        EXPECT_EQ(dialog->exStyle, 0x00040000u);
        EXPECT_EQ(dialog->helpId, 0u);
        EXPECT_EQ(dialog->x, 0);
        EXPECT_EQ(dialog->y, 0);
        EXPECT_EQ(dialog->cx, expected.cx);
        EXPECT_EQ(dialog->cy, expected.cy);
        EXPECT_EQ(dialog->menu, u"");
        EXPECT_EQ(dialog->windowClass, u"");
        EXPECT_EQ(dialog->caption, expected.caption);
        EXPECT_EQ(dialog->pointSize, 8);
        EXPECT_EQ(dialog->weight, 0);
        EXPECT_EQ(dialog->italic, 0);
        EXPECT_EQ(dialog->charset, 1);
        EXPECT_EQ(dialog->typeface, u"MS Shell Dlg");

        ASSERT_EQ(dialog->items.size(), expected.items.size());
        for (std::size_t i = 0; i < expected.items.size(); ++i) {
            SCOPED_TRACE(i);
            const DialogTemplateItem& item = dialog->items[i];
            const ExpectedItem& want = expected.items[i];
            EXPECT_EQ(item.id, want.id);
            EXPECT_EQ(item.windowClass, want.windowClass);
            EXPECT_EQ(item.style, want.style);
            EXPECT_EQ(item.exStyle, 0u);
            EXPECT_EQ(item.helpId, 0u);
            EXPECT_EQ(item.text, want.text);
            EXPECT_EQ((std::vector<short>{item.x, item.y, item.cx, item.cy}),
                      (std::vector<short>{want.x, want.y, want.cx, want.cy}));
        }
        EXPECT_EQ(Resource(MAKEINTRESOURCEA(240), expected.language), kSizeListData);
    }
}

}  // namespace
