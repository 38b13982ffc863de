#pragma once
#include "app/CommandLineOptions.h"

enum class RunMode { Install, Remove, Configure, Thumbnail };

// Install before remove before configure; thumbnail when no flag is set.
RunMode ChooseRunMode(const CommandLineOptions& options);
