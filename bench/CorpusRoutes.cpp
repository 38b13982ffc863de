// BenchRoutes.exe LIST [WIDTHxHEIGHT]: for each picture file named in LIST
// (one path a line), the route its thumbnail takes, and for a page a fast
// decoder draws, how far its canvas lies from the platform's decode of the
// same file. One line a file, flushed at once, so that a crash inside the
// platform's decoder loses only the file it was on:
//   <path>\t<route>\t<detail>
// route: fast (detail: the largest difference in a channel from GDI+'s
// canvas, or "gdi+ fails"), gdi+ (a fast decoder left it, or none takes it),
// refused (admission, a fast decoder or the BMP reader refused it: detail
// the exit code),
// neither (GDI+ fails too: the exit code).

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <optional>
#include <variant>

#include "picture/PictureFile.h"
#include "thumbnail/PageDrawing.h"

namespace {

unsigned long ExitCode(Verdict verdict) { return ExitCodeOf(verdict); }

int LargestDifference(const Canvas& a, const Canvas& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.bgr.size() && i < b.bgr.size(); ++i) {
        largest = std::max(largest, std::abs(a.bgr[i] - b.bgr[i]));
    }
    return largest;
}

void Route(const std::string& path, const ThumbnailSize& size) {
    printf("%s\t", path.c_str());
    fflush(stdout);
    std::variant<AdmittedPicture, Verdict> admitted = AdmitPictureFile(path, true);
    if (const Verdict* refused = std::get_if<Verdict>(&admitted)) {
        printf("refused\t0x%08lX\n", ExitCode(*refused));
        return;
    }
    AdmittedPicture& page = std::get<AdmittedPicture>(admitted);
    // A BMP is ours alone: our reader's verdict is the run's.
    std::optional<DrawnPage> ours;
    if (page.admission.rows == RowSourceKind::BmpRows) {
        std::variant<AdmittedPicture, Verdict> again = AdmitPictureFile(path, true);
        ours = DrawPage(std::get<AdmittedPicture>(std::move(again)), size);
    } else if (page.admission.rows == RowSourceKind::FastDecoder) {
        DrawnPage fast = DrawWithFastDecoder(page.admission.probe, *page.file, size);
        if (fast.verdict != Outcome::LeftToPlatform) ours = std::move(fast);
    }
    if (ours) {
        if (ours->verdict != Outcome::Drawn) {
            printf("refused\t0x%08lX\n", ExitCode(ours->verdict));
            return;
        }
        const DrawnPage platform = DrawWithPlatform(*page.file, size);
        if (platform.canvas) {
            printf("fast\t%d\n", LargestDifference(*ours->canvas, *platform.canvas));
        } else {
            printf("fast\tgdi+ fails\n");
        }
        return;
    }
    const DrawnPage platform = DrawWithPlatform(*page.file, size);
    if (platform.verdict != Outcome::Drawn) {
        printf("neither\t0x%08lX\n", ExitCode(platform.verdict));
    } else {
        printf("gdi+\t%s\n", platform.canvas ? "" : "a row fails");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    ThumbnailSize size{80, 80};
    if (argc > 2) sscanf(argv[2], "%dx%d", &size.width, &size.height);
    std::ifstream list(argv[1]);
    std::string path;
    while (std::getline(list, path)) {
        if (!path.empty()) Route(path, size);
        fflush(stdout);
    }
    return 0;
}
