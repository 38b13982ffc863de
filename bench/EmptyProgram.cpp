// A Windows program that does nothing: what starting any program under the
// emulator costs, the floor below every other measurement.

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }
