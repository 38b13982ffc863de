/*
 * Reduces the three mode flags to one run mode by fixed precedence.
 */
#include "app/RunMode.h"

RunMode ChooseRunMode(const CommandLineOptions& options) {
    if (options.install) return RunMode::Install;
    if (options.remove) return RunMode::Remove;
    if (options.configure) return RunMode::Configure;
    return RunMode::Thumbnail;
}
