#include "codecs/PngRows.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "codecs/PngImageData.h"

namespace {

constexpr std::size_t kBlockBytes = 1024 * 1024;
constexpr std::size_t kBlocks = 3;
// Longer rows are read on this thread alone: the ring holds a few of them.
constexpr std::size_t kMaxRingRowBytes = std::size_t{1} << 20;

// Walks the plan's rows in order: which part, which row of it, its size.
class RowCursor {
public:
    explicit RowCursor(const PngRowPlan& plan) : plan_(plan) { SkipEmpty(); }
    std::size_t Part() const { return part_; }
    std::size_t Row() const { return row_; }
    std::size_t RowBytes() const { return plan_.parts[part_].rowBytes; }
    bool FirstOfPart() const { return row_ == 0; }
    void Next() {
        ++row_;
        SkipEmpty();
    }

private:
    void SkipEmpty() {
        while (part_ < plan_.parts.size() &&
               (row_ >= plan_.parts[part_].rows || plan_.parts[part_].rowBytes == 0)) {
            ++part_;
            row_ = 0;
        }
    }
    const PngRowPlan& plan_;
    std::size_t part_ = 0;
    std::size_t row_ = 0;
};

// Undoes the filters of each row in turn and hands it on.
class Unfilterer {
public:
    Unfilterer(const PngRowPlan& plan, std::size_t widest, const PngRowSink& sink)
        : cursor_(plan),
          pixelBytes_(plan.pixelBytes),
          sink_(sink),
          above_(widest),
          current_(widest) {}

    // raw: the row's filter byte, then its bytes.
    bool Take(const std::uint8_t* raw) {
        const std::size_t count = cursor_.RowBytes();
        // The first row of each part is unfiltered against zeros.
        if (cursor_.FirstOfPart()) std::fill(above_.begin(), above_.begin() + count, 0);
        if (!Unfilter(raw[0], raw + 1, current_.data(), above_.data(), count, pixelBytes_)) {
            return false;
        }
        sink_(cursor_.Part(), cursor_.Row(), current_.data());
        current_.swap(above_);
        cursor_.Next();
        return true;
    }
    std::size_t RawBytes() const { return cursor_.RowBytes() + 1; }

private:
    RowCursor cursor_;
    std::size_t pixelBytes_;
    const PngRowSink& sink_;
    std::vector<std::uint8_t> above_;
    std::vector<std::uint8_t> current_;
};

bool ReadOnOneThread(ImageDataInflater& inflater, const PngRowPlan& plan, std::size_t widest,
                     const PngRowSink& sink) {
    Unfilterer rows(plan, widest, sink);
    std::vector<std::uint8_t> raw(widest + 1);
    for (std::size_t y = 0; y < plan.rowsNeeded; ++y) {
        if (!inflater.Inflate(raw.data(), rows.RawBytes()) || !rows.Take(raw.data())) return false;
    }
    return true;
}

// What the two threads share. Rows are handed over a block at a time, so
// that the threads meet a few hundred times per page rather than per row.
struct RowRing {
    std::mutex lock;
    std::condition_variable changed;
    std::size_t inflated = 0;  // rows inflated so far
    std::size_t drawn = 0;     // rows the drawing thread is done with
    bool failed = false;       // the image data end or are damaged after the rows inflated
    bool stop = false;         // the drawing thread needs no more rows
};

// The inflating thread's work: the plan's rows (with their filter bytes)
// into the ring's slots, a block at a time, never more than the ring holds
// ahead of the drawing thread. A failure hands on the rows before it.
void InflateRows(ImageDataInflater& inflater, const PngRowPlan& plan, RowRing& ring,
                 std::uint8_t* slots, std::size_t slotBytes, std::size_t perBlock) {
    const std::size_t capacity = perBlock * kBlocks;
    const std::size_t count = plan.rowsNeeded;
    RowCursor cursor(plan);
    for (std::size_t first = 0; first < count; first += perBlock) {
        const std::size_t n = std::min(count - first, perBlock);
        {
            std::unique_lock<std::mutex> hold(ring.lock);
            ring.changed.wait(hold,
                              [&] { return ring.stop || first + n - ring.drawn <= capacity; });
            if (ring.stop) return;
        }
        std::size_t k = 0;
        std::uint8_t* block = slots + (first % capacity) * slotBytes;
        if (plan.parts.size() == 1) {
            // Rows of one size lie side by side in the block's slots.
            k = inflater.InflateSome(block, n * slotBytes) / slotBytes;
        } else {
            for (; k < n; ++k, cursor.Next()) {
                if (!inflater.Inflate(block + k * slotBytes, cursor.RowBytes() + 1)) break;
            }
        }
        {
            const std::lock_guard<std::mutex> hold(ring.lock);
            ring.inflated = first + k;
            ring.failed = k < n;
        }
        ring.changed.notify_all();
        if (k < n) return;
    }
}

// Ends the inflating thread on every way out.
struct Worker {
    RowRing& ring;
    std::thread thread;
    void Join() {
        {
            const std::lock_guard<std::mutex> hold(ring.lock);
            ring.stop = true;
        }
        ring.changed.notify_all();
        if (thread.joinable()) thread.join();
    }
    ~Worker() { Join(); }
};

// The same rows as ReadOnOneThread, inflated on a second thread; false for
// nothing read where that thread cannot be started.
bool ReadOnTwoThreads(ImageDataInflater& inflater, const PngRowPlan& plan, std::size_t widest,
                      const PngRowSink& sink, bool& started) {
    const std::size_t slotBytes = widest + 1;
    const std::size_t perBlock = std::max<std::size_t>(1, kBlockBytes / slotBytes);
    const std::size_t capacity = perBlock * kBlocks;
    std::vector<std::uint8_t> slots(capacity * slotBytes);
    Unfilterer rows(plan, widest, sink);
    RowRing ring;
    Worker worker{ring, {}};
    try {
        worker.thread = std::thread(InflateRows, std::ref(inflater), std::cref(plan),
                                    std::ref(ring), slots.data(), slotBytes, perBlock);
    } catch (const std::system_error&) {
        started = false;
        return false;
    }
    started = true;
    for (std::size_t y = 0; y < plan.rowsNeeded;) {
        std::size_t available = 0;
        {
            std::unique_lock<std::mutex> hold(ring.lock);
            ring.changed.wait(hold, [&] { return ring.failed || ring.inflated > y; });
            if (ring.inflated <= y) return false;
            available = ring.inflated;
        }
        for (; y < available; ++y) {
            if (!rows.Take(slots.data() + (y % capacity) * slotBytes)) return false;
        }
        {
            const std::lock_guard<std::mutex> hold(ring.lock);
            ring.drawn = y;
        }
        ring.changed.notify_all();
    }
    worker.Join();
    return true;
}

}  // namespace

bool ReadPngRows(ByteSource& source, std::uint64_t firstChunk, const PngRowPlan& plan,
                 bool twoThreads, const PngRowSink& row) {
    std::size_t widest = 0;
    for (const PngRowPlan::Part& part : plan.parts) {
        if (part.rows > 0) widest = std::max(widest, part.rowBytes);
    }
    ImageDataInflater inflater(source, firstChunk);
    bool read = false;
    bool started = false;
    if (twoThreads && widest <= kMaxRingRowBytes)
        read = ReadOnTwoThreads(inflater, plan, widest, row, started);
    if (!started) read = ReadOnOneThread(inflater, plan, widest, row);
    return read && inflater.FinishChunk();
}
