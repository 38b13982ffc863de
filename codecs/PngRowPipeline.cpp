#include "codecs/PngRowPipeline.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "codecs/PngImageData.h"

namespace {

constexpr std::size_t kBlockBytes = 1024 * 1024;
constexpr std::size_t kBlocks = 3;

// What the two threads share. Rows are handed over a block at a time, so
// that the threads meet a few hundred times per page rather than per row.
struct RowRing {
    std::mutex lock;
    std::condition_variable changed;
    std::size_t inflated = 0;  // rows inflated so far
    std::size_t drawn = 0;     // rows the drawing thread is done with
    bool failed = false;       // the image data ended or are damaged
    bool stop = false;         // the drawing thread needs no more rows
};

// The inflating thread's work: rows 0 to count - 1 (with their filter
// bytes) into the ring's slots, a block at a time, never more than the ring
// holds ahead of the drawing thread.
void InflateRows(ImageDataInflater& inflater, RowRing& ring, std::uint8_t* slots,
                 std::size_t rawBytes, std::size_t perBlock, std::size_t count) {
    const std::size_t capacity = perBlock * kBlocks;
    for (std::size_t first = 0; first < count; first += perBlock) {
        const std::size_t n = count - first < perBlock ? count - first : perBlock;
        {
            std::unique_lock<std::mutex> hold(ring.lock);
            ring.changed.wait(hold,
                              [&] { return ring.stop || first + n - ring.drawn <= capacity; });
            if (ring.stop) return;
        }
        bool inflated = true;
        for (std::size_t k = 0; k < n && inflated; ++k) {
            inflated = inflater.Inflate(slots + ((first + k) % capacity) * rawBytes, rawBytes);
        }
        {
            const std::lock_guard<std::mutex> hold(ring.lock);
            if (inflated) {
                ring.inflated = first + n;
            } else {
                ring.failed = true;
            }
        }
        ring.changed.notify_all();
        if (!inflated) return;
    }
}

// Ends the inflating thread on every way out of PipelineRows.
struct Joined {
    RowRing& ring;
    std::thread thread;
    ~Joined() {
        {
            const std::lock_guard<std::mutex> hold(ring.lock);
            ring.stop = true;
        }
        ring.changed.notify_all();
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

PipelineResult PipelineRows(ByteSource& source, std::uint64_t firstChunk, std::size_t rowBytes,
                            std::size_t pixelBytes, int lastRow,
                            const std::function<void(int y, const std::uint8_t* row)>& row) {
    const std::size_t rawBytes = rowBytes + 1;
    const std::size_t perBlock = rawBytes < kBlockBytes ? kBlockBytes / rawBytes : 1;
    const std::size_t capacity = perBlock * kBlocks;
    const auto count = static_cast<std::size_t>(lastRow) + 1;
    std::vector<std::uint8_t> slots(capacity * rawBytes);
    std::vector<std::uint8_t> above(rowBytes, 0);
    std::vector<std::uint8_t> current(rowBytes);
    ImageDataInflater inflater(source, firstChunk);
    RowRing ring;
    Joined worker{ring, {}};
    try {
        worker.thread = std::thread(InflateRows, std::ref(inflater), std::ref(ring), slots.data(),
                                    rawBytes, perBlock, count);
    } catch (const std::system_error&) {
        return PipelineResult::NoThread;
    }
    for (std::size_t y = 0; y < count;) {
        std::size_t available = 0;
        {
            std::unique_lock<std::mutex> hold(ring.lock);
            ring.changed.wait(hold, [&] { return ring.failed || ring.inflated > y; });
            if (ring.inflated <= y) return PipelineResult::Failed;
            available = ring.inflated;
        }
        for (; y < available; ++y) {
            const std::uint8_t* raw = slots.data() + (y % capacity) * rawBytes;
            if (!Unfilter(raw[0], raw + 1, current.data(), above.data(), rowBytes, pixelBytes)) {
                return PipelineResult::Failed;
            }
            row(static_cast<int>(y), current.data());
            current.swap(above);
        }
        {
            const std::lock_guard<std::mutex> hold(ring.lock);
            ring.drawn = y;
        }
        ring.changed.notify_all();
    }
    return PipelineResult::Done;
}
