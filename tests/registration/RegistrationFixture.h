#pragma once
// Every registration test starts with the stand-in registered, knowing no
// printer, and a fresh folder for the printers' folders.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/registration/AnsweredRun.h"
#include "tests/registration/StandInControl.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestProcess.h"

// Both modes share every ending before the descriptor is touched.
inline const char* const kModes[] = {"/INSTALL", "/REMOVE"};

class Registration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RegisterStandIn(true));
        ResetStandIn();
    }
    void TearDown() override {
        RegisterStandIn(false);
        ResetStandIn();
    }

    // A printer whose folder (with a Plugins folder in it) the stand-in answers.
    std::string AddPrinter(const std::string& printerName, bool withPlugins = true) {
        const std::string folder = root_ / printerName;
        CreateDirectoryA(folder.c_str(), nullptr);
        if (withPlugins) CreateDirectoryA((folder + "\\Plugins").c_str(), nullptr);
        StandInAnswer answer;
        answer.folder = folder;
        SetPrinterAnswer(printerName, answer);
        return folder;
    }

    // The port object was made once, asked once for this printer, and let go.
    void ExpectOneQuery(const std::string& printerName) {
        const StandInUse use = ReadStandInUse();
        EXPECT_EQ(use.created, 1u);
        EXPECT_EQ(use.released, 1u);
        EXPECT_EQ(use.calls, 1u);
        EXPECT_EQ(use.lastPrinter, printerName);
    }

    // The port object was let go as often as it was made.
    void ExpectPortReleased() {
        const StandInUse use = ReadStandInUse();
        EXPECT_EQ(use.created, use.released);
    }

    TempFolder root_;
};

// Every file and folder below root with the bytes of the files, to show
// that a run touched nothing.
std::map<std::string, std::string> TreeContents(const std::string& root);

// The run ended by itself with exit code 0 and showed exactly this one message.
void ExpectOneMessage(const AnsweredRun& run, const std::string& text);
// Every file and folder below root with the bytes of the files, to show
// that a run touched nothing.
std::map<std::string, std::string> TreeContents(const std::string& root);

// The run ended by itself with exit code 0 and showed nothing.
void ExpectSilent(const AnsweredRun& run);

std::string DescriptorText(const std::string& executablePath);
