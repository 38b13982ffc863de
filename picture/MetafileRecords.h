#pragma once
// A metafile's records walked before any of them plays. The platform's
// player takes each record's counts and offsets on trust, and plays every
// record it is given: so every record must lie inside the file and every
// array, string and bitmap inside its record, and the records together may
// need no more than a page's work.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "picture/MetafileHeader.h"
#include "picture/Verdict.h"

// The work of playing records, in units of the cheapest record (a move of
// the pen or a change of state): drawing calls weigh more, text and curves
// most, each also by its size. This many units take about two seconds
// under Wine on the 64-bit build.
constexpr std::uint64_t kMaxMetafileWork = 3'000'000;

// The work of one record as the player's enumeration hands it over: its
// type (EMF, or EMF+ from 0x4000 on) and the size of its data.
std::uint64_t MetafileRecordWork(std::uint32_t type, std::size_t dataSize);

// Whether an EMF carries EMF+ records: its first record after the header
// is a comment that starts them. Only GDI+ draws those; GDI plays the
// plain records that a dual metafile has beside them.
bool CarriesEmfPlus(const std::uint8_t* bytes, std::size_t size);

// Whether count elements of elementSize bytes from offset at fit in a
// record of size bytes (count below 2^32: no overflow).
constexpr bool ElementsFit(std::uint64_t at, std::uint64_t count, std::uint64_t elementSize,
                           std::size_t size) {
    return at <= size && count * elementSize <= size - at;
}

// Walks the metafile's records (size bytes from its start, as its frame's
// kind says): nothing when each lies inside the file and holds what it
// claims and all of them fit in kMaxMetafileWork; Damaged for records cut
// short, running outside the file or their record, or more work than a
// page needs; OutOfMemory for a bitmap that claims too many pixels (see
// MetafileBitmaps.h).
std::optional<Verdict> WeighMetafileRecords(const std::uint8_t* bytes, std::size_t size,
                                            MetafileKind kind);
