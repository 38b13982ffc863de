// Replacing a file through a temporary file beside it: the temporary file is
// made new, so nothing already there, a file, a folder or a link planted
// under the name it draws, is opened, written through or deleted.

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/support/TestFiles.h"
#include "windows/ReplaceFile.h"

namespace {

// Hands out names of one letter each, as long as asked for, in turn, and
// records the lengths asked for.
struct PlannedNames {
    explicit PlannedNames(std::string planned) : letters(std::move(planned)) {}
    std::string letters;
    std::vector<std::size_t> lengths;
    std::size_t next = 0;
    TemporaryNameFn Fn() {
        return [this](std::size_t length) {
            lengths.push_back(length);
            return std::string(length, letters[next++ % letters.size()]);
        };
    }
};

// The temporary name that a target named like page.jpg gets from letter.
std::string Planted(char letter) { return "~" + std::string(7, letter); }

ReplaceStep Replace(const std::string& folder, const std::string& target, const std::string& bytes,
                    PlannedNames& names) {
    return ReplaceFileWith(folder, target, bytes.data(), bytes.size(), names.Fn());
}

TEST(ReplacingAFile, PassesOverEveryNameThatIsTaken) {
    TempFolder folder;
    TempFolder elsewhere;
    const std::string target = folder / "page.jpg";
    WriteFileBytes(target, "older");
    // A link to a file outside, a file and a folder under the first names drawn.
    WriteFileBytes(elsewhere / "victim.txt", "victim");
    ASSERT_TRUE(CreateHardLinkA((folder / Planted('a')).c_str(), (elsewhere / "victim.txt").c_str(),
                                nullptr));
    WriteFileBytes(folder / Planted('b'), "planted");
    CreateDirectoryA((folder / Planted('c')).c_str(), nullptr);
    const std::vector<std::string> planted = {"page.jpg", Planted('a'), Planted('b'), Planted('c')};

    PlannedNames names("abcd");
    EXPECT_EQ(Replace(folder.Path(), target, "new", names), ReplaceStep::Done);
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(ReadFileBytes(elsewhere / "victim.txt"), "victim");
    EXPECT_EQ(ReadFileBytes(folder / Planted('a')), "victim");
    EXPECT_EQ(ReadFileBytes(folder / Planted('b')), "planted");
    EXPECT_EQ(ListTree(folder.Path()), planted);

    // Every name taken: the run fails, and everything stays as it was.
    PlannedNames taken("abc");
    EXPECT_EQ(Replace(folder.Path(), target, "newer", taken), ReplaceStep::Create);
    EXPECT_GE(taken.lengths.size(), 3u);
    EXPECT_EQ(ReadFileBytes(target), "new");
    EXPECT_EQ(ReadFileBytes(elsewhere / "victim.txt"), "victim");
    EXPECT_EQ(ListTree(folder.Path()), planted);
}

TEST(ReplacingAFile, TemporaryNameIsNeverLongerThanTheTargetsName) {
    TempFolder folder;
    for (const std::string& name :
         {std::string("a.jpg"), std::string("page.jpg"), std::string(100, 'p') + ".ini"}) {
        SCOPED_TRACE(name);
        PlannedNames names("z");
        EXPECT_EQ(Replace(folder.Path(), folder / name, "x", names), ReplaceStep::Done);
        ASSERT_EQ(names.lengths.size(), 1u);
        EXPECT_LE(1 + names.lengths[0], name.size());  // "~" and the letters
        EXPECT_GE(names.lengths[0], 4u);
        EXPECT_EQ(ListTree(folder.Path()), std::vector<std::string>{name});
        DeleteFileA((folder / name).c_str());
    }
    // The names the system draws do as well.
    WriteFileBytes(folder / "page.jpg", "");
    EXPECT_EQ(ReplaceFileWith(folder.Path(), folder / "page.jpg", "x", 1), ReplaceStep::Done);
    EXPECT_EQ(ListTree(folder.Path()), std::vector<std::string>{"page.jpg"});
}

TEST(ReplacingAFile, FormerFileThatCannotBeWrittenStays) {
    TempFolder folder;
    const std::string readOnly = folder / "locked.jpg";
    WriteFileBytes(readOnly, "older");
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
    CreateDirectoryA((folder / "folder.jpg").c_str(), nullptr);
    PlannedNames names("a");
    for (const std::string& target : {readOnly, folder / "folder.jpg"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(Replace(folder.Path(), target, "new", names), ReplaceStep::FormerFile);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    EXPECT_TRUE(names.lengths.empty());  // no temporary file was even tried
    EXPECT_EQ(ReadFileBytes(readOnly), "older");
    EXPECT_EQ(ListTree(folder.Path()), (std::vector<std::string>{"folder.jpg", "locked.jpg"}));
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

    // A folder that is not there: nothing made anywhere.
    EXPECT_EQ(Replace(folder / "missing", folder / "missing\\a.jpg", "new", names),
              ReplaceStep::Create);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
