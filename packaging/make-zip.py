#!/usr/bin/env python3
"""make-zip.py [--windows-text] ZIP FOLDER EPOCH

Zips FOLDER (with its own name as the top folder) so that the same files
always give the same bytes: names sorted, every entry stamped with EPOCH
(seconds, UTC), no extra fields, the same compression for each kind. Each
file keeps whether it may be run (0755, else 0644), so that the scripts of an
unpacked source run as they are (unzip restores the bits). --windows-text
gives text files (.txt) Windows line ends, for Notepad: for the program
packages only, as a source file must stay as it is."""
import os
import stat
import sys
import time
import zipfile


def main():
    args = sys.argv[1:]
    windows_text = args[:1] == ["--windows-text"]
    if windows_text:
        args = args[1:]
    target, folder, epoch = args[0], args[1], int(args[2])
    # A zip's time has 2-second steps and starts in 1980.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    top = os.path.basename(os.path.normpath(folder))
    names = sorted(
        os.path.relpath(os.path.join(base, name), folder).replace(os.sep, "/")
        for base, _, files in os.walk(folder)
        for name in files
    )
    with zipfile.ZipFile(target, "w") as archive:
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                sys.exit(f"make-zip.py: {path} is a symbolic link")
            with open(path, "rb") as source:
                data = source.read()
            if windows_text and name.endswith(".txt"):
                data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            mode = 0o755 if os.stat(path).st_mode & stat.S_IXUSR else 0o644
            entry = zipfile.ZipInfo(f"{top}/{name}", date_time=stamp)
            # Archives inside are compressed already.
            packed = name.endswith((".gz", ".xz", ".bz2", ".zip", ".png"))
            entry.compress_type = zipfile.ZIP_STORED if packed else zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the permissions below are read
            entry.external_attr = (stat.S_IFREG | mode) << 16
            archive.writestr(entry, data, compresslevel=9)


if __name__ == "__main__":
    main()
