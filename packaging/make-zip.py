#!/usr/bin/env python3
"""make-zip.py ZIP FOLDER EPOCH

Zips FOLDER (with its own name as the top folder) so that the same files
always give the same bytes: names sorted, every entry stamped with EPOCH
(seconds, UTC), the same permissions and compression for each, no extra
fields. Text files (.txt) get Windows line ends, for Notepad."""
import os
import sys
import time
import zipfile


def main():
    target, folder, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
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
            with open(os.path.join(folder, name), "rb") as source:
                data = source.read()
            if name.endswith(".txt"):
                data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            entry = zipfile.ZipInfo(f"{top}/{name}", date_time=stamp)
            # Archives inside are compressed already.
            packed = name.endswith((".gz", ".xz", ".bz2", ".zip", ".png"))
            entry.compress_type = zipfile.ZIP_STORED if packed else zipfile.ZIP_DEFLATED
            entry.create_system = 3  # Unix, so that the permissions below are read
            entry.external_attr = 0o100644 << 16
            archive.writestr(entry, data, compresslevel=9)


if __name__ == "__main__":
    main()
