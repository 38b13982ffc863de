#include <gtest/gtest.h>

#include "windows/DialogInitData.h"
#include "tests/settings/SizeListData.h"

namespace {

using namespace std::string_literals;

TEST(DialogInitData, ReadsRecordsInOrderUpToTheClosingZero) {
    ASSERT_EQ(kSizeListData.size(), 46u);
    const auto records = ParseDialogInitData(kSizeListData);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    const char* entries[] = {"60x60", "80x80", "120x120"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*records)[i].controlId, 1000);
        EXPECT_EQ((*records)[i].message, kDialogInitComboAddString);
        EXPECT_EQ((*records)[i].data, entries[i] + "\0"s);
    }
    // Whatever follows the closing zero is not part of the list.
    EXPECT_EQ(ParseDialogInitData(kSizeListData + "junk")->size(), 3u);
}

TEST(DialogInitData, NeverReadsPastTheData) {
    EXPECT_EQ(ParseDialogInitData("")->size(), 0u);
    EXPECT_EQ(ParseDialogInitData("\0\0"s)->size(), 0u);
    // Without its closing zero the list ends with the data.
    EXPECT_EQ(ParseDialogInitData(kSizeListData.substr(0, 44))->size(), 3u);
    // Cut inside a record: its header or its data would run past the end.
    for (std::size_t cut : {1u, 5u, 13u, 43u, 45u}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(ParseDialogInitData(kSizeListData.substr(0, cut)));
    }
    // A length that no data could hold.
    EXPECT_FALSE(
        ParseDialogInitData("\xE8\x03\x03\x04\xFF\xFF\xFF\xFF"
                            "60x60\0"s));
}

}  // namespace
