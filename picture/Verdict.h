#pragma once
// What became of a page: the one answer that every row source gives (the
// fast decoders, the BMP rows, the platform's decoder, a document's drawing)
// and that admission gives for a file it refuses. It travels unchanged to the
// one table that turns it into the run's exit code (ExitCodeOf in
// thumbnail/ThumbnailRules.h).

#include <cstdint>

enum class Outcome : std::uint8_t {
    Drawn,  // the canvas holds the page
    // Not a page this row source shows exactly as the platform's decoder
    // would, or an error inside it: the platform's decoder is asked, and its
    // verdict stands.
    LeftToPlatform,
    // Empty, cut short, damaged, no picture the decoders read, or a claim
    // far beyond what its data can hold or more work than a page needs.
    Damaged,
    OutOfMemory,  // needs more memory than its decoder may have
    // Not drawn within its time limit. The drawing's thread may still be
    // running: nothing may be written after it, and the process ends at once.
    OverTime,
    SystemError,  // a system call failed; SystemCode() is what it left
};

class Verdict {
public:
    // Implicit, so that a row source says `return Outcome::Drawn;`.
    constexpr Verdict(Outcome outcome) noexcept : outcome_(outcome) {}
    // A failed system call: the code it left (the file system's own reason
    // when the file cannot be opened). Without a code the page is a damaged
    // one; ERROR_NOT_ENOUGH_MEMORY is out of memory.
    static constexpr Verdict System(std::uint32_t code) noexcept {
        if (code == 0) return Outcome::Damaged;
        if (code == kNotEnoughMemory) return Outcome::OutOfMemory;
        return Verdict(Outcome::SystemError, code);
    }

    constexpr Outcome What() const noexcept { return outcome_; }
    // The system's code for this verdict: what the call left, 8 for out of
    // memory, 0 otherwise.
    constexpr std::uint32_t SystemCode() const noexcept {
        return outcome_ == Outcome::OutOfMemory ? kNotEnoughMemory : code_;
    }
    // Whether the run goes on to the thumbnail (drawn, or still to be drawn
    // by the platform).
    constexpr bool Loads() const noexcept {
        return outcome_ == Outcome::Drawn || outcome_ == Outcome::LeftToPlatform;
    }

    friend constexpr bool operator==(Verdict a, Verdict b) noexcept {
        return a.outcome_ == b.outcome_ && a.code_ == b.code_;
    }
    friend constexpr bool operator!=(Verdict a, Verdict b) noexcept { return !(a == b); }

private:
    static constexpr std::uint32_t kNotEnoughMemory = 8;  // ERROR_NOT_ENOUGH_MEMORY
    constexpr Verdict(Outcome outcome, std::uint32_t code) noexcept
        : outcome_(outcome), code_(code) {}

    Outcome outcome_;
    std::uint32_t code_ = 0;
};
