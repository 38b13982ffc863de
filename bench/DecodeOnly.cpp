// BenchDecode.exe FILE [/INFO]: decodes FILE with the platform's decoder and
// nothing else. Whatever decodes through it can be no faster than this, nor
// hold less than the decoded picture. Exit code 0 when the file decoded, 1
// when not. /INFO prints the decoded width, height and bits per pixel.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench/DecodePage.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 2) return 2;
    GdiPlusSession session;
    DecodedSize size;
    if (!session.Started() || !DecodeWholePage(__argv[1], &size)) return 1;
    if (__argc > 2 && strcmp(__argv[2], "/INFO") == 0) {
        printf("%u %u %u\n", size.width, size.height, size.bitsPerPixel);
    }
    return 0;
}
