// BenchProbe.exe MODE FILE OUTPUT.jpg [SIZE]: makes a SIZE x SIZE thumbnail
// (80 by default) of FILE in one of several ways and prints how long each
// stage took and the peak memory, to find where the thumbnail job's time goes.
//
// Modes:
//   atl         GDI+ decode; copy into a DIB section of the decoded depth; StretchBlt
//   atl24       the same, but the copy is 24-bit whatever was decoded
//   stretchdib  GDI+ decode; StretchDIBits straight from the decoder's pixels
//   sample      GDI+ decode; nearest-pixel sampling of the decoder's pixels by our own code
//   wic-full    the imaging component's decoder, all pixels fetched; our sampling
//   wic-rows    the imaging component's decoder, only the sampled rows fetched
//   wic-tiles   the same, fetched tile by tile (strip by strip) in the file's layout
//   bmp-rows    an uncompressed BMP read row by row: only the sampled rows
//   rows        bmp-rows for an uncompressed BMP, wic-tiles for every other file

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench/probe/BmpRows.h"
#include "bench/probe/GdiPlusWays.h"
#include "bench/probe/StageClock.h"
#include "bench/probe/WicSampling.h"

namespace {

bool Run(const char* mode, const char* path, const char* output, int size, StageClock& clock) {
    const struct {
        const char* name;
        GdiPlusDrawing drawing;
    } gdiPlusWays[] = {{"atl", GdiPlusDrawing::DibCopy},
                       {"atl24", GdiPlusDrawing::DibCopy24},
                       {"stretchdib", GdiPlusDrawing::StretchDibits},
                       {"sample", GdiPlusDrawing::OwnSampling}};
    for (const auto& way : gdiPlusWays) {
        if (strcmp(mode, way.name) == 0) {
            return SampleThroughGdiPlus(path, output, size, way.drawing, clock);
        }
    }
    const struct {
        const char* name;
        WicReading reading;
    } wicWays[] = {{"wic-full", WicReading::Whole},
                   {"wic-rows", WicReading::Rows},
                   {"wic-tiles", WicReading::Tiles}};
    for (const auto& way : wicWays) {
        if (strcmp(mode, way.name) == 0) {
            return SampleThroughWic(path, output, size, way.reading, clock);
        }
    }
    if (strcmp(mode, "bmp-rows") == 0) return SampleBmpRows(path, output, size, clock);
    if (strcmp(mode, "rows") == 0) {
        return IsPlainBmp(path) ? SampleBmpRows(path, output, size, clock)
                                : SampleThroughWic(path, output, size, WicReading::Tiles, clock);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: BenchProbe MODE FILE OUTPUT.jpg [SIZE]\n");
        return 2;
    }
    const int size = argc > 4 ? atoi(argv[4]) : 80;
    StageClock clock;
    const bool done = Run(argv[1], argv[2], argv[3], size, clock);
    clock.Stage("end");
    clock.Print();
    return done ? 0 : 1;
}
