#pragma once
// The records of an enhanced metafile, and the EMF+ records its comments
// carry, walked before any of them plays (see MetafileRecords.h).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/Verdict.h"

// bytes holds the metafile's size bytes, from its header record on.
std::optional<Verdict> WeighEmfRecords(const std::uint8_t* bytes, std::size_t size);
