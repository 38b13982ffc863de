// Handle owners give their handle back without touching the thread's
// last-error value: a caller reads the failure that came before the close.

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/support/TestFiles.h"
#include "windows/Win32Handles.h"

namespace {

TEST(UniqueHandle, ClosingKeepsTheLastErrorValue) {
    TempFolder folder;
    WriteFileBytes(folder / "open.txt", "x");
    UniqueFile file(CreateFileA((folder / "open.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    // A failing call, then the owner lets go of its handle.
    EXPECT_EQ(GetFileAttributesA((folder / "missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    file.Reset();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(file);

    // Also when the close itself fails, as it does for a value that names
    // no handle (it would set ERROR_INVALID_HANDLE).
    UniqueKernelHandle bogus(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7FFFFFF0)));
    SetLastError(ERROR_ACCESS_DENIED);
    bogus.Reset();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
