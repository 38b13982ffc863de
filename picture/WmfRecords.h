#pragma once
// The records of a placeable Windows metafile, walked before any of them
// plays (see MetafileRecords.h). The player turns the whole metafile into
// an enhanced one before the first record is drawn, so nothing can stop it
// halfway: the walk is the only bound.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/Verdict.h"

// bytes holds the file's size bytes, from the placeable header on.
std::optional<Verdict> WeighWmfRecords(const std::uint8_t* bytes, std::size_t size);
