/*
 * Gives tests folders of their own and plain byte-level access to files in them. A TempFolder
 * makes its directory on construction and hands its path to DeleteTree on destruction, which
 * builds on ListTree, which in turn walks the disk through ListInto. Paths are 8-bit strings
 * joined with a backslash, and the relative ones carry no leading backslash.
 */
#include "tests/support/TestFiles.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Adds each folder before its contents and passes the grown relative path down, so a file b in
// folder a becomes "a\b". A root that is missing or cannot be opened adds nothing.
void ListInto(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
    WIN32_FIND_DATAA data;
    const std::string pattern = root + (relative.empty() ? "" : "\\" + relative) + "\\*";
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = data.cFileName;
        // Following these two entries would recurse without end. The continue still runs
        // FindNextFileA in the loop's condition.
        if (name == "." || name == "..") continue;
        const std::string path = relative.empty() ? name : relative + "\\" + name;
        out.push_back(path);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ListInto(root, path, out);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

}  // namespace

TempFolder::TempFolder() {
    // The process id keeps test programs running side by side apart, the counter the folders
    // within one.
    static unsigned counter = 0;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string base = temp;
    if (!base.empty() && base.back() == '\\') base.pop_back();
    for (;;) {
        std::ostringstream name;
        name << base << "\\thumbrix-test-" << GetCurrentProcessId() << "-" << ++counter;
        // Creation fails on a name already there, so a leftover folder is not reused; the next
        // number is tried.
        if (CreateDirectoryA(name.str().c_str(), nullptr)) {
            path_ = name.str();
            return;
        }
    }
}

TempFolder::~TempFolder() { DeleteTree(path_); }

std::vector<std::string> ListTree(const std::string& root) {
    std::vector<std::string> entries;
    ListInto(root, "", entries);
    // The file system's order is not fixed; sorting lets tests compare whole lists.
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so without the first test a
    // missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void DeleteTree(const std::string& path) {
    // With an empty path the pattern would become "\*", the root of the current drive.
    if (path.empty()) return;
    std::vector<std::string> entries = ListTree(path);
    // Deepest first, so that folders are empty when they go.
    std::sort(entries.rbegin(), entries.rend());
    for (const std::string& entry : entries) {
        const std::string full = path + "\\" + entry;
        // DeleteFileA refuses read-only files.
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        // DeleteFileA also fails on a folder, which is how folders reach RemoveDirectoryA.
        if (!DeleteFileA(full.c_str())) RemoveDirectoryA(full.c_str());
    }
    RemoveDirectoryA(path.c_str());
}
