// BenchPngThreads.exe PAGE.png [ROUNDS]: the fast PNG decoder drawing PAGE
// onto an 80 x 80 canvas on one thread and on two, in turns, ROUNDS times
// each (default 5), in one process: the median wall and CPU time of each
// (CPU: user + system of the whole process, both threads).

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "codecs/FastPath.h"
#include "picture/PictureFile.h"

namespace {

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ms = [](const FILETIME& t) {
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;
    std::vector<double> wall[2], cpu[2];
    for (int round = 0; round <= rounds; ++round) {
        for (int t = 0; t < 2; ++t) {
            std::variant<std::unique_ptr<PictureFile>, Verdict> opened = PictureFile::Open(argv[1]);
            if (std::holds_alternative<Verdict>(opened)) return 1;
            BufferedByteSource source(*std::get<0>(opened));
            Canvas canvas(80, 80);
            const auto started = std::chrono::steady_clock::now();
            const double cpuStarted = ProcessCpuMs();
            const Verdict result = DrawPng(
                source, canvas,
                [](int width, int height) {
                    const int w = width >= height ? 80 : 80 * width / height;
                    const int h = width >= height ? 80 * height / width : 80;
                    return CanvasArea{(80 - w) / 2, (80 - h) / 2, (80 + w) / 2, (80 + h) / 2};
                },
                t == 0 ? PngThreads::One : PngThreads::Two);
            if (result != Outcome::Drawn) return 1;
            if (round == 0) continue;  // a warm-up round
            wall[t].push_back(std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - started)
                                  .count());
            cpu[t].push_back(ProcessCpuMs() - cpuStarted);
        }
    }
    printf("one thread: wall %.0f ms, CPU %.0f ms\n", Median(wall[0]), Median(cpu[0]));
    printf("two threads: wall %.0f ms, CPU %.0f ms\n", Median(wall[1]), Median(cpu[1]));
    return 0;
}
