#pragma once
// Replacing a file whole, so that it is never seen half-written: the bytes
// go to a new file beside it, which then takes its place in one move. That
// temporary file is created new and exclusively (a file or link already
// there is never opened or written through), under a random name no longer
// than the target's own, so every step works wherever the target's path
// does; it never outlives the call.

#include <cstddef>
#include <functional>
#include <string>

// The step that failed; the thread's last-error code then says why.
enum class ReplaceStep {
    Done,        // the bytes are in place
    FormerFile,  // read-only, a folder, or held open: left as it was
    Create,      // no temporary file could be made
    Write,
    Move,
};

// Puts bytes at target, which is folder + "\" + a name. Nothing of ours
// remains after a failure, and the former file is as it was.
ReplaceStep ReplaceFileWith(const std::string& folder, const std::string& target, const void* bytes,
                            std::size_t count);

// The same with the temporary names drawn from nextName(length) instead of
// the system's random numbers.
using TemporaryNameFn = std::function<std::string(std::size_t length)>;
ReplaceStep ReplaceFileWith(const std::string& folder, const std::string& target, const void* bytes,
                            std::size_t count, const TemporaryNameFn& nextName);
