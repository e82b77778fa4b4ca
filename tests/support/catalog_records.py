"""Catalogue records as bytes, written from the record layouts by hand
(not with the program's own code), for the scripts that make catalogues:
the export read back by Python and the seeds of the catalogue fuzzer.

A disk record is 122 bytes: the number in five digits, the name and the
description (40 each), the type (9), the free space (8), the set's part
and total (3 each) and FirstFile and LastFile (7 each, the number after a
blank). A file record is 74 bytes: the 67-byte file line and the disk's
number (7). Import it with the folder of this file on sys.path.
"""


def field(text, width):
    """text cut or padded with blanks to width bytes."""
    return text[:width].ljust(width, b" ")


def number_text(n):
    return b" " + str(n).encode()


def disk_record(no, name, description=b"", dtype=b"3 1/2 HD", free=b"", part=b"", total=b"", first=0, last=0):
    """A disk record; its file range stays blank when first is 0."""
    record = (str(no).zfill(5).encode() + field(name, 40) + field(description, 40) + field(dtype, 9)
              + field(free, 8) + field(part, 3) + field(total, 3)
              + field(number_text(first) if first else b"", 7) + field(number_text(last) if first else b"", 7))
    assert len(record) == 122
    return record


def file_line(name, size, date=b"03-07-1993", time=b"14:05:08", letters=b"A     "):
    """The 67-byte file line: the name, the size ending in column 25 (None:
    "Disk Label", a volume label), the date, the time and the six letter
    columns."""
    head = bytearray(field(name, 25))
    if size is None:
        head[21:25] = b"Disk"
        rest = b"Label   "
    else:
        digits = number_text(size)
        head[25 - len(digits):25] = digits
        rest = b"Bytes   "
    line = bytes(head) + b" " + rest + date + b"     " + time + b"  [" + field(letters, 6) + b"]"
    assert len(line) == 67, line
    return line


def file_record(disk, line):
    return line + field(number_text(disk), 7)


# A removed file record, as the record browser leaves it.
REMOVED_FILE = field(b"DELETED", 74)
