/*
 * Holds the checks that the registration tests share: judging a run by its exit code and message
 * boxes, building the descriptor text an install should leave, and taking a snapshot of a folder
 * tree to compare before and after a run.
 */
#include "tests/registration/RegistrationFixture.h"

void ExpectOneMessage(const AnsweredRun& run, const std::string& text) {
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].caption, "Thumbrix");
    EXPECT_EQ(run.messages[0].text, text);
    EXPECT_EQ(run.messages[0].buttons, std::vector<std::string>{"OK"});
}

void ExpectSilent(const AnsweredRun& run) {
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0u);
    // Reports the text of each box, which a plain check for an empty list would not.
    for (const ShownMessage& message : run.messages) ADD_FAILURE() << "shown: " << message.text;
}

std::string DescriptorText(const std::string& executablePath) {
    return "[Params]\r\n"
           "Description=Korvalis Plugin SDK Sample EXE\r\n"
           "Type=exe\r\n"
           "Path=" +
           executablePath +
           "\r\n"
           "Extensions=*\r\n"
           "HasUI=yes\r\n";
}

std::map<std::string, std::string> TreeContents(const std::string& root) {
    std::map<std::string, std::string> contents;
    for (const std::string& entry : ListTree(root)) {
        const std::string path = root + "\\" + entry;
        // The mark tells an empty folder from an empty file, whose bytes would be an empty string.
        contents[entry] = FolderExists(path) ? std::string("<folder>") : ReadFileBytes(path);
    }
    return contents;
}
