// A DIALOGEX template read back from bytes made here: its fields, and no
// template from bytes that stop short or are of the older form.

#include <gtest/gtest.h>

#include <string>

#include "windows/DialogTemplate.h"

namespace {

class Bytes {
public:
    Bytes& Word(std::uint16_t value) { return Raw(&value, 2); }
    Bytes& Dword(std::uint32_t value) { return Raw(&value, 4); }
    Bytes& Text(const std::u16string& text) {
        for (char16_t c : text) Word(c);
        return Word(0);
    }
    Bytes& Align() {
        while (bytes.size() % 4 != 0) bytes.push_back('\0');
        return *this;
    }
    std::string bytes;

private:
    Bytes& Raw(const void* value, std::size_t size) {
        bytes.append(static_cast<const char*>(value), size);
        return *this;
    }
};

// Two controls: a button by class number with a text, and a named class
// with two bytes of creation data.
std::string TwoControls() {
    Bytes b;
    b.Word(1).Word(0xFFFF).Dword(7).Dword(0x40000).Dword(0x80C800C8 | kDialogStyleSetFont).Word(2);
    b.Word(1).Word(2).Word(282).Word(84);
    b.Word(0xFFFF).Word(5).Text(u"").Text(u"Thumbrix Test");  // menu 5, the dialog class
    b.Word(8).Word(400).Word(0x0100).Text(u"MS Shell Dlg");   // 8 pt, weight, italic 0, charset 1
    b.Align().Dword(0).Dword(0).Dword(0x50010001).Word(81).Word(61).Word(50).Word(16).Dword(1);
    b.Word(0xFFFF).Word(0x80).Text(u"OK").Word(0);
    b.Align()
        .Dword(9)
        .Dword(0x200)
        .Dword(0x50000000)
        .Word(7)
        .Word(7)
        .Word(66)
        .Word(8)
        .Dword(0xFFFF);
    b.Text(u"msctls_trackbar32").Word(0xFFFF).Word(3).Word(2).Word(0xABCD);
    return b.bytes;
}

TEST(DialogTemplateRead, ReadsTheDialogAndEachControl) {
    const auto dialog = ReadDialogTemplate(TwoControls());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->helpId, 7u);
    EXPECT_EQ(dialog->exStyle, 0x40000u);
    EXPECT_EQ(dialog->x, 1);
    EXPECT_EQ(dialog->cx, 282);
    EXPECT_EQ(dialog->cy, 84);
    EXPECT_EQ(dialog->menu, u"#5");
    EXPECT_EQ(dialog->windowClass, u"");
    EXPECT_EQ(dialog->caption, u"Thumbrix Test");
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->weight, 400);
    EXPECT_EQ(dialog->italic, 0);
    EXPECT_EQ(dialog->charset, 1);
    EXPECT_EQ(dialog->typeface, u"MS Shell Dlg");
    ASSERT_EQ(dialog->items.size(), 2u);
    const DialogTemplateItem& button = dialog->items[0];
    EXPECT_EQ(button.windowClass, "BUTTON");
    EXPECT_EQ(button.text, u"OK");
    EXPECT_EQ(button.id, 1);
    EXPECT_EQ((std::vector<int>{button.x, button.y, button.cx, button.cy}),
              (std::vector<int>{81, 61, 50, 16}));
    const DialogTemplateItem& named = dialog->items[1];
    EXPECT_EQ(named.windowClass, "msctls_trackbar32");
    EXPECT_EQ(named.id, -1);
    EXPECT_EQ(named.helpId, 9u);
    EXPECT_EQ(named.text, u"");  // a resource number as its text
}

TEST(DialogTemplateRead, RefusesBytesThatStopShortOrAnotherForm) {
    const std::string whole = TwoControls();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(ReadDialogTemplate(whole.substr(0, size))) << size << " bytes";
    }
    std::string older = whole;
    older[2] = '\0';  // no 0xFFFF signature: a DIALOG template
    EXPECT_FALSE(ReadDialogTemplate(older));
}

}  // namespace
