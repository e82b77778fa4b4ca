#!/usr/bin/env python3
"""The archive fixtures no packaged tool writes, built field by field from
the formats' published layouts (see make-fixtures.sh)."""
import struct
import sys
import time
import zipfile
import zlib

out = sys.argv[1]


def dos_stamp(y, mo, d, h, mi, s):
    return ((y - 1980) << 9 | mo << 5 | d), (h << 11 | mi << 5 | s // 2)


def write(name, data):
    with open(f"{out}/{name}", "wb") as f:
        f.write(data)


# A ZIP as PKZIP on DOS makes one: made on MS-DOS, the DOS attribute byte,
# the disk's label stored as an entry (-$), a directory, a date of 0.
with zipfile.ZipFile(f"{out}/pkzip.zip", "w") as z:
    def add(name, stamp, attributes, data=b""):
        info = zipfile.ZipInfo(name, stamp)
        info.create_system = 0
        info.external_attr = attributes
        z.writestr(info, data)
    add("MYDISK 01", (1994, 5, 6, 7, 8, 10), 0x08)
    add("README.TXT", (1994, 5, 6, 7, 8, 10), 0x21, b"read me")
    add("HIDDEN.SYS", (1994, 5, 6, 7, 8, 12), 0x27, b"hid")
    add("DOCS/", (1994, 5, 6, 7, 8, 10), 0x10)
    add("DOCS/MANUAL.DOC", (1980, 0, 0, 0, 0, 0), 0x20, b"manual")

# A ZIP64 entry of 5 GiB, its three stored bytes standing for the data.
def zip64():
    name = b"HUGE.DAT"
    size = 5 << 30
    data = b"abc"
    date, tm = dos_stamp(2001, 2, 3, 4, 5, 6)
    crc = 0
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 45, 0, 0, tm, date, crc, 3, 0xFFFFFFFF,
                        len(name), 20) + name + struct.pack("<HHQQ", 1, 16, size, 3) + data
    extra = struct.pack("<HHQ", 1, 8, size)
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 45, 45, 0, 0, tm, date, crc, 3,
                          0xFFFFFFFF, len(name), len(extra), 0, 0, 0, 0x20, 0) + name + extra
    start = len(local)
    end64 = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 1, 1, len(central), start)
    locator = struct.pack("<IIQI", 0x07064B50, 0, start + len(central), 1)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), start, 0)
    return local + central + end64 + locator + end
write("zip64.zip", zip64())

# LZH headers of level 0 and 1 as DOS LHA wrote them: a DOS date and time
# word of 0, a name in code page 437 (CAF\x82.TXT is café.txt).
def lzh_level0(name, stamp, attributes, data):
    fields = (b"-lh0-" + struct.pack("<IIIBB", len(data), len(data), stamp, attributes, 0) +
              bytes([len(name)]) + name + struct.pack("<H", 0))
    return bytes([len(fields), sum(fields) & 0xFF]) + fields + data

def lzh_level1(name, stamp, data):
    ext = b""  # no extended header: the size of the next one is 0
    fields = (b"-lh0-" + struct.pack("<IIIBB", len(data) + len(ext), len(data), stamp, 0x20, 1) +
              bytes([len(name)]) + name + struct.pack("<H", 0) + b"M" + struct.pack("<H", 0))
    return bytes([len(fields), sum(fields) & 0xFF]) + fields + ext + data

d, t = dos_stamp(1993, 3, 7, 14, 5, 8)
write("dosheads.lzh", lzh_level0(b"NODATE.TXT", 0, 0x20, b"no date") +
      lzh_level1(b"CAF\x82.TXT", d << 16 | t, b"cafe") +
      lzh_level0(b"DOCS\\READ.ME", d << 16 | t, 0x21, b"r") + b"\x00")

# ZOO 2.10: the archive header, then a chain of directory entries (type 2,
# stored), one of them deleted, ended by an entry whose link is 0.
def zoo():
    head = b"ZOO 2.10 Archive.\x1a\x00\x00" + struct.pack("<IIiBBBIHH", 0xFDC4A7DC, 43, -43, 2, 0, 1, 0, 0, 0)
    files = [
        (b"README.TXT", b"", b"", b"read me", dos_stamp(1991, 1, 2, 3, 4, 6), 0),
        (b"GAME.EXE", b"", b"", b"x" * 700, dos_stamp(1991, 1, 2, 3, 4, 8), 0),
        (b"OLD.TXT", b"", b"", b"gone", dos_stamp(1991, 1, 2, 3, 4, 8), 1),
        (b"LONGNAME.TEX", b"LongName.text", b"docs", b"long", dos_stamp(1992, 12, 31, 23, 59, 58), 0),
    ]
    blob = bytearray(head)
    for name, long_name, directory, data, (date, tm), deleted in files:
        long_name = long_name + b"\x00" if long_name else long_name
        directory = directory + b"\x00" if directory else directory
        variable = bytes([len(long_name), len(directory)]) + long_name + directory + b"\x00\x00" + b"\x00" * 3 + b"\x00\x00" + b"\x00\x00"
        entry_len = 56 + len(variable)
        here = len(blob)
        data_at = here + entry_len
        nxt = data_at + len(data)
        entry = struct.pack("<IBBIIHHHIIBBBBIH", 0xFDC4A7DC, 2, 0, nxt, data_at, date, tm, 0, len(data),
                            len(data), 2, 0, deleted, 0, 0, 0)
        entry += name.ljust(13, b"\x00") + struct.pack("<HBH", len(variable), 127, 0) + variable
        assert len(entry) == entry_len
        blob += entry + data
    blob += struct.pack("<IBBIIHHHIIBBBBIH", 0xFDC4A7DC, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0)
    blob += b"\x00" * 13 + struct.pack("<HBH", 0, 127, 0)
    return bytes(blob)
write("game.zoo", zoo())

# LBR: 128-byte sectors; the directory (two sectors) is its own first
# entry; a deleted entry; one date unset (0) and one set (days from 1978).
def lbr():
    def entry(status, name, ext, index, length, pad, changed=0, changed_time=0):
        return (bytes([status]) + name.ljust(8) + ext.ljust(3) +
                struct.pack("<HHHHHHHB", index, length, 0, 0, changed, 0, changed_time, pad) + b"\x00" * 5)
    dos_day = (time.mktime((1993, 3, 7, 12, 0, 0, 0, 0, -1)) - time.mktime((1978, 1, 1, 12, 0, 0, 0, 0, -1))) // 86400 + 1
    entries = [entry(0, b"", b"", 0, 2, 0),
               entry(0, b"README", b"TXT", 2, 1, 128 - 7),
               entry(0xFE, b"OLD", b"DOC", 3, 1, 0),
               entry(0, b"GAME", b"COM", 3, 6, 60, int(dos_day), dos_stamp(1993, 3, 7, 14, 5, 8)[1]),
               entry(0, b"EMPTY", b"", 9, 0, 0)]
    directory = b"".join(entries).ljust(256, b"\xff")
    return directory + b"read me".ljust(128, b"\x1a") + b"g" * (6 * 128)
write("game.lbr", lbr())

# HA: "HA", the count, then each header (version 2, method 0 = stored,
# 14 = a directory) with a Unix time and the MS-DOS machine information.
def ha():
    def entry(method, path, name, data, when, attributes):
        return (struct.pack("<BIIII", 0x20 | method, len(data), len(data), zlib.crc32(data), when) +
                path + b"\x00" + name + b"\x00" + bytes([2, 1, attributes]) + data)
    when = 733000000  # 1993-03-25 19:06:40 UTC
    items = [entry(0, b"", b"README.TXT", b"read me", when, 0x20),
             entry(14, b"", b"DOCS", b"", when, 0x10),
             entry(0, b"DOCS\xff", b"MANUAL.DOC", b"manual", when + 2, 0x21)]
    return b"HA" + struct.pack("<H", len(items)) + b"".join(items)
write("game.ha", ha())

# SQZ: the archive header, a comment block (type 1), then file headers
# (size, checksum of the bytes after it, method 0 = stored, sizes, DOS
# stamp, attributes, CRC-32, name) and the end block of size 0.
def sqz():
    blob = b"HLSQZ1\x00\x00"
    comment = b"made for the tests"
    blob += bytes([1]) + struct.pack("<H", len(comment)) + comment
    for name, data, (date, tm), attributes in [
            (b"README.TXT", b"read me", dos_stamp(1995, 4, 5, 6, 7, 8), 0x20),
            (b"SETUP.EXE", b"s" * 300, dos_stamp(1995, 4, 5, 6, 7, 10), 0x21)]:
        fields = struct.pack("<BIIIBI", 0, len(data), len(data), tm | date << 16, attributes, zlib.crc32(data)) + name
        blob += bytes([len(fields), sum(fields) & 0xFF]) + fields + data
    return blob + b"\x00"
write("game.sqz", sqz())

# HYP: one header a file, to the end of the archive ("ST%": stored).
def hyp():
    blob = b""
    for name, data, (date, tm), attributes in [
            (b"README.TXT", b"read me", dos_stamp(1994, 8, 9, 10, 11, 12), 0x20),
            (b"GAME.EXE", b"g" * 500, dos_stamp(1994, 8, 9, 10, 11, 14), 0x20)]:
        blob += (b"\x1aST%\x26" + struct.pack("<IIII", len(data), len(data), tm | date << 16, zlib.crc32(data)) +
                 bytes([attributes, len(name)]) + name + data)
    return blob
write("game.hyp", hyp())
