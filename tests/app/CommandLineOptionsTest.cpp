/*
 * Runs ParseCommandLineOptions on made-up argument lists and checks the options it returns. Parse
 * puts a program path in front of the arguments and records the locale ids passed to the callback,
 * so no test changes a real locale. The tests cover flags, text values, file lists, ignored
 * options, languages and double-byte text in turn.
 */
#include "app/CommandLineOptions.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/support/FakeCodePage.h"

namespace {

const FakeDoubleByteCodePage kDbcs;

struct Parsed {
    CommandLineOptions options;
    // Ids in the order of the calls, which the language test compares.
    std::vector<std::uint32_t> localeCalls;
};

// The argv pointers borrow the strings in arguments, which live until the caller's full expression
// ends, so parsing has to finish in here.
Parsed Parse(std::initializer_list<std::string> arguments) {
    std::vector<const char*> argv{"C:\\Program Files\\Thumbrix\\Thumbrix.exe"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    Parsed parsed;
    parsed.options =
        ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data(), kDbcs,
                                [&](std::uint32_t id) { parsed.localeCalls.push_back(id); });
    return parsed;
}

TEST(CommandLine, NoArgumentsKeepsDefaults) {
    const Parsed parsed = Parse({});
    const CommandLineOptions& o = parsed.options;
    EXPECT_FALSE(o.install || o.remove || o.configure);
    EXPECT_TRUE(o.pluginName.empty() && o.printerName.empty() && o.outputFolder.empty() &&
                o.outputFiles.empty());
    EXPECT_TRUE(parsed.localeCalls.empty());
    // argv[0] is never read, even when it looks like an option.
    const char* argv[] = {"/CONFIG"};
    EXPECT_FALSE(ParseCommandLineOptions(1, argv, kDbcs, [](std::uint32_t) {}).configure);
}

TEST(CommandLine, FlagsMatchByPrefixInAnyCase) {
    struct Case {
        const char* argument;
        bool configure, install, remove;
    };
    // Matching is by prefix and needs the slash: "/CONFIGURE" begins with "/CONFIG" and counts,
    // "/REMOV" is one letter short, and "CONFIG" and "-CONFIG" set nothing.
    const Case cases[] = {
        {"/config", true, false, false},    {"/Config", true, false, false},
        {"/CONFIGURE", true, false, false}, {"CONFIG", false, false, false},
        {"-CONFIG", false, false, false},   {"/INSTALLED", false, true, false},
        {"/remove", false, false, true},    {"/REMOV", false, false, false},
    };
    for (const Case& c : cases) {
        const CommandLineOptions o = Parse({c.argument}).options;
        EXPECT_EQ(o.configure, c.configure) << c.argument;
        EXPECT_EQ(o.install, c.install) << c.argument;
        EXPECT_EQ(o.remove, c.remove) << c.argument;
    }
    // The parser does not choose between the modes; both flags stay set for the caller to settle.
    const CommandLineOptions both = Parse({"/INSTALL", "/REMOVE"}).options;
    EXPECT_TRUE(both.install && both.remove);
}

TEST(CommandLine, TextValuesKeepCaseAndLoseQuotes) {
    // Quotes are dropped wherever they stand, paired or not: the pair around Korv goes, and so
    // does the single one inside J"7 or after C:\Out.
    const CommandLineOptions o =
        Parse({"/Name=My Plugin", "/printer=\"Korv\"alis\"", "/JOBID=J\"7", "/FOLDER=C:\\Out\""})
            .options;
    EXPECT_EQ(o.pluginName, "My Plugin");
    EXPECT_EQ(o.printerName, "Korvalis");
    EXPECT_EQ(o.outputFolder, "C:\\Out");
    // A later option replaces an earlier one, even with an empty value.
    EXPECT_EQ(Parse({"/NAME=First", "/NAME="}).options.pluginName, "");
    EXPECT_EQ(Parse({"/FOLDER=C:\\Jobs\\Out"}).options.outputFolder, "C:\\Jobs\\Out");
}

TEST(CommandLine, FilesSplitKeepEmptiesAndAppend) {
    using Files = std::vector<std::string>;
    // An empty list still gives one entry, the empty name.
    EXPECT_EQ(Parse({"/FILES="}).options.outputFiles, Files{""});
    // Three bars make four entries, and the empty second and fourth keep their places.
    EXPECT_EQ(Parse({"/FILES=a||b|"}).options.outputFiles, (Files{"a", "", "b", ""}));
    // Unlike a repeated /NAME, a repeated /FILES adds to what is there.
    EXPECT_EQ(Parse({"/FILES=a.pdf|b.pdf", "/files=c.pdf"}).options.outputFiles,
              (Files{"a.pdf", "b.pdf", "c.pdf"}));
    // Quotes do not shield a bar: they are removed and the text still splits in two.
    EXPECT_EQ(Parse({"/FILES=\"a|b\""}).options.outputFiles, (Files{"a", "b"}));
}

// The window and job the host names are taken and passed over: their
// values never reach another option.
TEST(CommandLine, WindowAndJobArePassedOver) {
    // The values look like options themselves, so a parser that examined them again would set
    // configure or add x.pdf.
    const CommandLineOptions o =
        Parse({"/PARENTHWND=1A2B", "/JOBID=/CONFIG", "/parenthwnd=/FILES=x.pdf"}).options;
    EXPECT_FALSE(o.install || o.remove || o.configure);
    EXPECT_TRUE(o.outputFiles.empty());
}

TEST(CommandLine, LanguageSetsTheLocaleAtOnce) {
    using Calls = std::vector<std::uint32_t>;
    EXPECT_EQ(Parse({"/LANG=de"}).localeCalls, Calls{kLocaleGermanDE});
    EXPECT_EQ(Parse({"/lang=EN"}).localeCalls, Calls{kLocaleEnglishUS});
    // Every recognised /LANG calls back, in order; the last one does not cancel the first.
    EXPECT_EQ(Parse({"/LANG=DE", "/LANG=EN"}).localeCalls,
              (Calls{kLocaleGermanDE, kLocaleEnglishUS}));
    // The whole value has to match, apart from case. A longer tag, a leading space or an empty
    // value calls nothing, and quotes are not stripped here as they are from text values.
    for (const char* other : {"/LANG=DEU", "/LANG=EN-US", "/LANG=", "/LANG= DE", "/LANG=\"DE\""}) {
        EXPECT_TRUE(Parse({other}).localeCalls.empty()) << other;
    }
}

TEST(CommandLine, DoubleByteTrailBytesAreNoSeparators) {
    const std::string hyou = kSjisHyou, bar = kSjisWithBar;
    // The second byte, 0x22, is the ASCII quote. It survives only if the pair is read as one
    // character; a bytewise removal of quotes would leave a lone 0x81.
    const std::string quoteTrail = "\x81\x22";
    const CommandLineOptions o =
        Parse({"/FOLDER=C:\\" + hyou + "\\" + quoteTrail, "/FILES=" + hyou + ".tif|" + bar + "x"})
            .options;
    EXPECT_EQ(o.outputFolder, "C:\\" + hyou + "\\" + quoteTrail);
    // Only the bar after ".tif" splits the list, so two entries come back with their double-byte
    // characters whole.
    EXPECT_EQ(o.outputFiles, (std::vector<std::string>{hyou + ".tif", bar + "x"}));
    // Text the code page cannot upper-case still has its options recognised.
    EXPECT_EQ(Parse({"/name=x\x95"}).options.pluginName, "x\x95");
}

}  // namespace
