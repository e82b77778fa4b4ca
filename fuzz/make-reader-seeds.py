#!/usr/bin/env python3
"""Seeds for the catalogue and printout fuzzers.

Catalogue inputs (see fuzz_one_catalog.h for the layout) are small
catalogues written byte by byte from the record layouts: good
records with commas, quotes and code page 437 in their fields, a removed
disk and removed files, a duplicate file on two disks, overlapping and
out-of-file ranges, gap records, torn last records, and one that asks for
the letter passes of the sorted listings. Printer streams are a listing's
pages, a label job and the control bytes and escape sequences the reader
knows, with one it does not.

    make-reader-seeds.py CATALOGUE_DIR PRINTOUT_DIR
"""
import os
import sys

# The record layouts, shared with the other scripts that write catalogues
# (no bytecode is written into the source tree).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from catalog_records import REMOVED_FILE, disk_record, file_line, file_record  # noqa: E402


def disk(no, name, description=b"", **fields):
    """A disk record of a 3 1/2 HD disk with its free space."""
    return disk_record(no, name, description, free=b"1457664", **fields)


def seed(flags, word, dsk, fil):
    return bytes([flags, len(word)]) + word + len(dsk).to_bytes(3, "little") + dsk + fil


def seeds():
    fil = [file_record(1, file_line(b"COMMAND.COM", 54619)), file_record(1, file_line(b"A,B.TXT", 0)),
           REMOVED_FILE, file_record(1, file_line(b"MY LABEL", None, letters=b"  V   ")),
           file_record(3, file_line(b"COMMAND.COM", 54619)), file_record(3, file_line(b'"Q".\x8E\x99', 7))]
    dsk = [disk(1, b'GAMES, "BEST" OF', b"CAF\x82 \xC9\xCD\xBB \x01", first=1, last=4),
           disk(2, b"DELETED"), disk(3, b"WORK*DISK", part=b"1", total=b"2", first=5, last=6)]
    good_dsk, good_fil = b"".join(dsk), b"".join(fil)
    yield "good", seed(0, b"DISK", good_dsk, good_fil)
    yield "star-option", seed(1, b"COM", good_dsk, good_fil)
    overlapping = [disk(1, b"ONE", first=1, last=3), disk(2, b"TWO", first=2, last=9),
                   b"\0" * 122, disk(7, b"GAP BEFORE", first=999990, last=999999)]
    yield "ranges", seed(0, b"O", b"".join(overlapping), good_fil)
    yield "torn", seed(0, b"\x8E", good_dsk[:-50], good_fil[:-30])
    yield "file-name-passes", seed(0xA0, b"Z", good_dsk, good_fil)
    yield "disk-name-passes", seed(0xB0, b"Z", good_dsk, good_fil)
    yield "empty", seed(0, b"", b"", b"")


def printouts():
    header = b"\x1bE" + b"DISK LISTING".center(80) + b"\x1bF\r\n" + b"-" * 80 + b"\r\n"
    lines = b"".join(b"   FILE%04d.TXT       1234 Bytes   03-07-1993     14:05:08  [A     ]\r\n" % i
                     for i in range(70))
    yield "listing", header + lines + b"\x0c" + header + b"LAST PAGE\r\n\x0c"
    label = b"\x1bG\x1bE" + b"".join(b"DISK #%05d\r\nNAME\r\n\r\n\r\n\r\n\r\n" % i for i in range(3))
    yield "labels", label + b"\x1bH\x1bF"
    yield "controls", (b"\x1b@TAB\tTO\tCOLUMNS\rOVER\x08\x08STRUCK\nBARE LF\x1bGBOLD\x1bH"
                       + b"X" * 100 + b"\r\n\x1bQ\x50\x1b!\x08\x1b" + bytes(range(256)))


def write_all(out, named):
    os.makedirs(out, exist_ok=True)
    for name, data in named:
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


def main():
    write_all(sys.argv[1], seeds())
    write_all(sys.argv[2], printouts())


if __name__ == "__main__":
    main()
