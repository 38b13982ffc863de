// Random argument vectors through the parser: bytes split at NUL into
// arguments, under a double-byte code page and a single-byte one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLineOptions.h"
#include "tests/support/FakeCodePage.h"

// Each run feeds the same argument list to the parser twice, once per code page, and traps when a
// result breaks a rule.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FakeDoubleByteCodePage dbcs;
    static const FakeSingleByteCodePage sbcs;
    std::vector<std::string> arguments{"Thumbrix.exe"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    // The bytes after the last NUL form an argument too, so empty input still gives one empty
    // argument after the program name.
    arguments.push_back(current);
    std::vector<const char*> argv;
    // The pointers lead into the strings of arguments, so that vector must not change from here
    // on.
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());

    for (const CodePage* cp :
         {static_cast<const CodePage*>(&dbcs), static_cast<const CodePage*>(&sbcs)}) {
        const CommandLineOptions options = ParseCommandLineOptions(
            static_cast<int>(argv.size()), argv.data(), *cp, [](std::uint32_t id) {
                if (id != kLocaleGermanDE && id != kLocaleEnglishUS) __builtin_trap();
            });
        (void)ChooseRunMode(options);
        for (const std::string& file : options.outputFiles) {
            // The search compares bytes, not characters, so the rule is checked only where one
            // byte is one character.
            if (file.find('"') != std::string::npos && cp == &sbcs) __builtin_trap();
        }
    }
    return 0;
}
