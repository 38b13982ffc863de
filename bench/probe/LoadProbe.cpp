// BenchLoad.exe DLL...: loads each named system library in turn and prints
// how long each load took, to tell which of a program's imports make its
// start slow. The program itself imports only the kernel and the C run-time.

#include <windows.h>
// (after windows.h)
#include <stdio.h>

int main(int argc, char** argv) {
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    for (int i = 1; i < argc; ++i) {
        QueryPerformanceCounter(&before);
        const HMODULE module = LoadLibraryA(argv[i]);
        QueryPerformanceCounter(&after);
        printf("%s %.1f%s\n", argv[i],
               1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) /
                   static_cast<double>(frequency.QuadPart),
               module == nullptr ? " (failed)" : "");
    }
    return 0;
}
