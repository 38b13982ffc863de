/*
 * Loads test files as bytes from a folder named in the environment, and copies an 8-bit binary PPM
 * into the middle of a canvas, turning RGB into BGR. The copy goes through the loader, so an unset
 * folder or an unreadable file arrives as an empty vector and ends as false.
 */
#include "TestDocuments.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

std::vector<std::uint8_t> ReadTestDocument(const std::string& name) {
    const char* folder = std::getenv("THUMBRIX_TEST_DOCUMENTS");
    if (folder == nullptr) return {};
    std::string path = std::string(folder) + "/" + name;
#ifdef _WIN32
    if (path[0] == '/') path = "Z:" + path;
#endif
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool PlaceMuPdfDrawing(const std::string& name, Canvas& canvas) {
    const std::vector<std::uint8_t> ppm = ReadTestDocument(name);
    const std::string header(
        ppm.begin(), ppm.begin() + static_cast<long>(std::min<std::size_t>(ppm.size(), 32)));
    int width = 0, height = 0, maximum = 0, used = 0;
    // %n is not counted in sscanf's result, so three numbers read give 3.
    if (std::sscanf(header.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &used) != 3 ||
        maximum != 255 || width > canvas.width || height > canvas.height) {
        return false;
    }
    // One whitespace byte ends the header: after "P6 8 8 255" used is 10 and the pixels start at
    // 11.
    const std::size_t start = static_cast<std::size_t>(used) + 1;
    if (ppm.size() < start + static_cast<std::size_t>(width) * height * 3) return false;
    const int left = (canvas.width - width) / 2, top = (canvas.height - height) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* rgb = &ppm[start + (static_cast<std::size_t>(y) * width + x) * 3];
            std::uint8_t* bgr = canvas.Row(top + y) + 3 * (left + x);
            bgr[0] = rgb[2];
            bgr[1] = rgb[1];
            bgr[2] = rgb[0];
        }
    }
    return true;
}
