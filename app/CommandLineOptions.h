#pragma once
// The host's command line, turned into one record. Pure: the code page and
// the thread-locale call come in from outside.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windows/CodePage.h"

// The host also passes "/PARENTHWND=" and "/JOBID=", which no run uses:
// they are taken and passed over.
struct CommandLineOptions {
    bool install = false;
    bool remove = false;
    bool configure = false;
    std::string pluginName;
    std::string printerName;
    std::string outputFolder;
    std::vector<std::string> outputFiles;
};

constexpr std::uint32_t kLocaleEnglishUS = 0x0409;
constexpr std::uint32_t kLocaleGermanDE = 0x0407;

// Called at once for every "/LANG=" that names a language we have.
using SetThreadLocaleFn = std::function<void(std::uint32_t localeId)>;

// argv[0] is never looked at; with argc below 2 the defaults stand. Never
// fails: anything it does not know is skipped.
CommandLineOptions ParseCommandLineOptions(int argc, const char* const* argv,
                                           const CodePage& codePage,
                                           const SetThreadLocaleFn& setThreadLocale);

enum class RunMode { Install, Remove, Configure, Thumbnail };

// Install before remove before configure; thumbnail when no flag is set.
RunMode ChooseRunMode(const CommandLineOptions& options);
