/*
 * Compares the upper-cased form of an argument with a table of option prefixes and stores what
 * follows the prefix in one record, from which ChooseRunMode picks a single mode. Prefixes and
 * language codes are matched in the upper-cased copy, while names and paths are cut from the
 * argument as typed and so keep their case. When a name, printer or folder option is repeated the
 * last one wins, but repeated /FILES= options add to the list.
 */
#include "app/CommandLineOptions.h"

#include <string_view>

#include "windows/AnsiText.h"

namespace {

enum class OptionKind {
    Configure,
    Install,
    Remove,
    ParentWindow,
    Name,
    Printer,
    JobId,
    Folder,
    Files,
    Language
};

struct OptionText {
    std::string_view text;
    OptionKind kind;
};

// No text is the beginning of another, so at most one matches.
constexpr OptionText kOptions[] = {
    {"/CONFIG", OptionKind::Configure}, {"/INSTALL", OptionKind::Install},
    {"/REMOVE", OptionKind::Remove},    {"/PARENTHWND=", OptionKind::ParentWindow},
    {"/NAME=", OptionKind::Name},       {"/PRINTER=", OptionKind::Printer},
    {"/JOBID=", OptionKind::JobId},     {"/FOLDER=", OptionKind::Folder},
    {"/FILES=", OptionKind::Files},     {"/LANG=", OptionKind::Language},
};

// Compares just the leading characters, so "/CONFIGURE" also matches "/CONFIG", while an argument
// shorter than the option text cannot match. The result points into the static table, so it stays
// valid after the call.
const OptionText* MatchOption(std::string_view upper) {
    for (const OptionText& option : kOptions) {
        if (upper.substr(0, option.text.size()) == option.text) return &option;
    }
    return nullptr;
}

}  // namespace

CommandLineOptions ParseCommandLineOptions(int argc, const char* const* argv,
                                           const CodePage& codePage,
                                           const SetThreadLocaleFn& setThreadLocale) {
    CommandLineOptions options;
    for (int index = 1; index < argc; ++index) {
        // A string_view must not be built from a null pointer.
        if (argv[index] == nullptr) continue;
        const std::string_view argument(argv[index]);
        const std::string upper = ansi::ToUpper(codePage, argument);
        const OptionText* option = MatchOption(upper);
        if (option == nullptr) continue;

        // For "/name=Abc" the cut is 6, which leaves "ABC" in upperValue and "Abc" in rawValue.
        const std::size_t cut = option->text.size();
        const std::string upperValue = upper.substr(cut);
        // The option text is ASCII and spelled the same in both copies, but
        // upper-casing may change the length of what follows it.
        const std::string_view rawValue = cut <= argument.size() ? argument.substr(cut) : "";
        // Quotes are removed before /FILES= is split, so a '|' between quotes still separates two
        // files.
        const std::string text = ansi::RemoveChar(codePage, rawValue, '"');
        switch (option->kind) {
            case OptionKind::Configure:
                options.configure = true;
                break;
            case OptionKind::Install:
                options.install = true;
                break;
            case OptionKind::Remove:
                options.remove = true;
                break;
            case OptionKind::ParentWindow:
            case OptionKind::JobId:
                break;
            case OptionKind::Name:
                options.pluginName = text;
                break;
            case OptionKind::Printer:
                options.printerName = text;
                break;
            case OptionKind::Folder:
                options.outputFolder = text;
                break;
            case OptionKind::Files:
                for (std::string& piece : ansi::Split(codePage, text, '|')) {
                    options.outputFiles.push_back(std::move(piece));
                }
                break;
            case OptionKind::Language:
                // The code must be the whole value; for another one the locale is left alone.
                if (upperValue == "EN") setThreadLocale(kLocaleEnglishUS);
                if (upperValue == "DE") setThreadLocale(kLocaleGermanDE);
                break;
        }
    }
    return options;
}

RunMode ChooseRunMode(const CommandLineOptions& options) {
    if (options.install) return RunMode::Install;
    if (options.remove) return RunMode::Remove;
    if (options.configure) return RunMode::Configure;
    return RunMode::Thumbnail;
}
