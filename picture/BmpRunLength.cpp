#include "picture/BmpRunLength.h"

#include <algorithm>

#include "picture/DecodeBudget.h"

namespace {

class RunLengthRows {
public:
    RunLengthRows(const BmpRows& rows, const std::vector<std::uint32_t>& table,
                  SampledCanvas& drawing)
        : rows_(rows),
          table_(table),
          drawing_(drawing),
          row_(3 * static_cast<std::size_t>(rows.width), 0),
          lastStored_(rows.height - 1 - drawing.Rows().front()) {}

    // True once the top row that shows is complete.
    bool Done() const { return stored_ > lastStored_; }
    // Rows from the bottom up to the top row that shows.
    std::uint64_t RowsToWalk() const { return static_cast<std::uint64_t>(lastStored_) + 1; }
    // Whether the row has room for another pixel.
    bool Room() const { return x_ < rows_.width; }

    // Counts work done (a code's bytes, a pixel, a row's width); false once
    // it is beyond the budget.
    bool Spend(std::uint64_t units) {
        work_ += units;
        return work_ <= kMaxDecodeWork;
    }

    void Put(std::uint32_t index) {
        if (x_ >= rows_.width) return;
        const std::uint32_t rgb = index < table_.size() ? table_[index] : 0;
        std::uint8_t* p = row_.data() + 3 * static_cast<std::size_t>(x_++);
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
    }
    void Skip(int count) {
        x_ = static_cast<int>(std::min<std::int64_t>(std::int64_t{x_} + count, rows_.width));
    }

    // Ends the row and goes to the start (or, for a delta, the same column)
    // of the next.
    void NextRow(bool keepColumn = false) {
        const int y = rows_.height - 1 - stored_;
        if (y >= 0 && drawing_.Shows(y)) drawing_.DrawRow(y, row_.data(), PixelLayout::Rgb24, {});
        std::fill(row_.begin(), row_.end(), std::uint8_t{0});
        work_ += static_cast<std::uint64_t>(rows_.width);
        ++stored_;
        if (!keepColumn) x_ = 0;
    }

private:
    const BmpRows& rows_;
    const std::vector<std::uint32_t>& table_;
    SampledCanvas& drawing_;
    std::vector<std::uint8_t> row_;
    int lastStored_;
    int stored_ = 0;
    int x_ = 0;
    std::uint64_t work_ = 0;
};

}  // namespace

bool DrawRunLengthBmp(ByteSource& file, const BmpRows& rows,
                      const std::vector<std::uint32_t>& table, Canvas& canvas,
                      const CanvasArea& area) {
    SampledCanvas drawing(canvas, rows.width, rows.height, area);
    if (drawing.Empty()) return true;
    RunLengthRows out(rows, table, drawing);
    // Every row up to the top one that shows is walked, pixel by pixel: a
    // page of more is more work than a page needs, whatever its codes.
    if (!WithinWorkBudget(static_cast<std::uint64_t>(rows.width), out.RowsToWalk())) return false;
    const bool four = rows.coding == BmpCoding::RunLength4;
    std::uint64_t at = rows.pixelOffset;
    const auto next = [&file, &at](std::uint8_t& byte) { return file.ReadAt(at++, &byte, 1) == 1; };
    while (!out.Done()) {
        std::uint8_t count = 0, code = 0;
        // Codes that move no pixel (runs past a row's end, empty deltas)
        // are work too.
        if (!out.Spend(2) || !next(count) || !next(code)) return false;
        if (count > 0) {
            for (int i = 0; i < count && out.Room(); ++i)
                out.Put(four ? (i % 2 == 0 ? code >> 4 : code & 15) : code);
        } else if (code == 0) {
            out.NextRow();
        } else if (code == 1) {
            while (!out.Done()) out.NextRow();
        } else if (code == 2) {
            std::uint8_t dx = 0, dy = 0;
            if (!next(dx) || !next(dy)) return false;
            out.Skip(dx);
            for (int i = 0; i < dy && !out.Done(); ++i) out.NextRow(true);
        } else {
            // A literal run, padded to a whole number of 16-bit words.
            const int bytes = four ? (code + 1) / 2 : code;
            if (!out.Spend(static_cast<std::uint64_t>(bytes))) return false;
            for (int i = 0; i < bytes; ++i) {
                std::uint8_t b = 0;
                if (!next(b)) return false;
                if (four) {
                    out.Put(b >> 4);
                    if (2 * i + 1 < code) out.Put(b & 15);
                } else {
                    out.Put(b);
                }
            }
            at += bytes % 2;
        }
    }
    return true;
}
