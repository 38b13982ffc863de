#pragma once
// The list data that a resource script attaches to a dialog template
// (resource type 240, same number as the template): records of control id,
// message, data length and data, ended by a 16-bit zero. The dialog sends
// each record's data to its control when it opens.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint16_t kDialogInitResourceType = 240;
// The message code the resource compilers write for "add a combo box entry".
constexpr std::uint16_t kDialogInitComboAddString = 0x0403;

struct DialogInitRecord {
    std::uint16_t controlId = 0;
    std::uint16_t message = 0;
    std::string data;  // as stored, the terminating zero of a text included
};

// The records in their order. Data that end without the closing zero end the
// list there; nullopt when a record runs past the end of the data, so that
// nothing is read beyond them.
std::optional<std::vector<DialogInitRecord>> ParseDialogInitData(std::string_view bytes);
