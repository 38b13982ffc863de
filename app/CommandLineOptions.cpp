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

const OptionText* MatchOption(std::string_view upper) {
    for (const OptionText& option : kOptions) {
        if (upper.substr(0, option.text.size()) == option.text) return &option;
    }
    return nullptr;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool ParseHexNumber(const std::string& text, std::uint32_t& value) {
    std::size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (text.compare(pos, 2, "0X") == 0 && pos + 2 < text.size() && HexDigit(text[pos + 2]) >= 0) {
        pos += 2;
    }
    if (pos >= text.size() || HexDigit(text[pos]) < 0) return false;
    std::uint32_t number = 0;
    for (; pos < text.size() && HexDigit(text[pos]) >= 0; ++pos) {
        number = (number << 4) | static_cast<std::uint32_t>(HexDigit(text[pos]));
    }
    value = negative ? 0u - number : number;
    return true;
}

CommandLineOptions ParseCommandLineOptions(int argc, const char* const* argv,
                                           const CodePage& codePage,
                                           const SetThreadLocaleFn& setThreadLocale) {
    CommandLineOptions options;
    for (int index = 1; index < argc; ++index) {
        if (argv[index] == nullptr) continue;
        const std::string_view argument(argv[index]);
        const std::string upper = ansi::ToUpper(codePage, argument);
        const OptionText* option = MatchOption(upper);
        if (option == nullptr) continue;

        const std::size_t cut = option->text.size();
        const std::string upperValue = upper.substr(cut);
        // The option text is ASCII and spelled the same in both copies, but
        // upper-casing may change the length of what follows it.
        const std::string_view rawValue = cut <= argument.size() ? argument.substr(cut) : "";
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
                ParseHexNumber(upperValue, options.parentWindow);
                break;
            case OptionKind::Name:
                options.pluginName = text;
                break;
            case OptionKind::Printer:
                options.printerName = text;
                break;
            case OptionKind::JobId:
                options.jobId = text;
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
                if (upperValue == "EN") setThreadLocale(kLocaleEnglishUS);
                if (upperValue == "DE") setThreadLocale(kLocaleGermanDE);
                break;
        }
    }
    return options;
}
