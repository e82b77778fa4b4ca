#!/usr/bin/env python3
"""calvodir --export read back by Python's csv and json modules.

Writes a small catalogue byte by byte from the record layouts (not with
the program's own code), exports it as CSV and as JSON lines, parses both
with the standard modules and checks that they give the same records, and
the records that were written: commas, double quotes, code page 437
characters and empty fields in names and descriptions, a removed disk and
removed file records left out.

    export_parsed_back.py CALVODIR_BINARY
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile

# The record layouts, shared with the other scripts that write catalogues
# (no bytecode is written into the source tree).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from catalog_records import REMOVED_FILE, disk_record, file_line, file_record  # noqa: E402


# name, size, date, time, letters (in their six columns)
FILES_1 = [
    (b"COMMAND.COM", 1234, b"03-07-1993", b"14:05:08", b"A     "),
    (b"A,B.TXT", 0, b"12-31-1999", b"23:59:58", b"A   HP"),
    (b'"Q".TXT', 7, b"01-01-1980", b"00:00:00", b"      "),
    (b"\x8E\x99\x9A.\xE1", 4294967295, b"06-15-2005", b"08:30:00", b"A  S  "),
    (b"MY LABEL", None, b"02-02-1994", b"10:00:00", b"  V   "),
]
FILES_2 = [(b"GONE.TXT", 5, b"01-02-1990", b"01:02:04", b"A     ")]
FILES_4 = [(b"KEEP.ME", 99, b"05-05-1995", b"05:05:06", b"A     ")]


def write_catalog():
    fil = []
    for f in FILES_1:
        fil.append(file_record(1, file_line(*f)))
    fil.insert(2, REMOVED_FILE)                       # a removed record inside disk 1's range: 1..6
    fil.append(REMOVED_FILE)                          # disk 2's file, removed with it: 7
    fil.append(file_record(4, file_line(*FILES_4[0])))  # 8
    dsk = [
        disk_record(1, b'GAMES, "BEST" OF', b"CAF\x82 \xC9\xCD\xBB \x01", b"3 1/2 HD", b"1457664", b"1", b"2",
                    1, 6),
        disk_record(2, b"DELETED").replace(b"3 1/2 HD", b"        "),
        disk_record(3, b"EMPTY FIELDS", b"", b"", b""),
        disk_record(4, b"  LEADING BLANKS", b"SAY \"HI\", OK?", b"5 1/4 DD", b"0", b"", b"", 8, 8),
    ]
    with open("CAT.DSK", "wb") as out:
        out.write(b"".join(dsk))
    with open("CAT.FIL", "wb") as out:
        out.write(b"".join(fil))


def text(cp437):
    """The UTF-8 text expected for CP437 bytes (the smiley is the PC glyph)."""
    return cp437.decode("cp437").replace("\x01", "\u263a").rstrip(" ")


def letters(columns):
    return columns.decode("ascii").replace(" ", "")


def expected_disks():
    def files(specs):
        return [{"name": text(n), "size": s, "date": d.decode(), "time": t.decode(), "attributes": letters(a)}
                for n, s, d, t, a in specs]
    return [
        {"number": 1, "name": 'GAMES, "BEST" OF', "description": "CAF\u00e9 \u2554\u2550\u2557 \u263a",
         "type": "3 1/2 HD", "free_space": "1457664", "set_part": "1", "set_total": "2", "files": files(FILES_1)},
        {"number": 3, "name": "EMPTY FIELDS", "description": "", "type": "", "free_space": "", "set_part": "",
         "set_total": "", "files": []},
        {"number": 4, "name": "  LEADING BLANKS", "description": 'SAY "HI", OK?', "type": "5 1/4 DD",
         "free_space": "0", "set_part": "", "set_total": "", "files": files(FILES_4)},
    ]


def run(binary, *arguments):
    done = subprocess.run([binary, *arguments], capture_output=True)
    if done.returncode != 0 or done.stderr:
        sys.exit(f"calvodir {' '.join(arguments)} failed ({done.returncode}): {done.stderr!r}")
    return done.stdout


def disks_from_csv(data):
    assert data.endswith(b"\r\n"), "CSV rows end in CR LF"
    assert b"\n" not in data.replace(b"\r\n", b""), "no bare line feed in the rows"
    rows = list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))
    header = rows[0]
    assert header == ["disk_number", "disk_name", "description", "disk_type", "free_space", "set_part",
                      "set_total", "file_name", "size", "date", "time", "attributes", "archive",
                      # the sidecar's, at the end of each row
                      "path", "crc32", "sha1", "disk_size", "disk_crc32", "disk_md5", "disk_sha1", "source_kind",
                      "source_crc32", "source_md5", "source_sha1", "bad_sectors", "box", "shelf", "position",
                      "condition", "label_text", "note", "title", "year", "publisher", "dump"], header
    disks = []
    for row in rows[1:]:
        assert len(row) == len(header), row
        number = int(row[0])
        if not disks or disks[-1]["number"] != number:
            disks.append({"number": number, "name": row[1], "description": row[2], "type": row[3],
                          "free_space": row[4], "set_part": row[5], "set_total": row[6], "files": []})
        if row[7] or row[8] or row[9] or row[10] or row[11]:
            disks[-1]["files"].append({"name": row[7], "size": int(row[8]) if row[8] else None,
                                       "date": row[9], "time": row[10], "attributes": row[11]})
    return disks


def disks_from_json(data):
    lines = data.decode("utf-8").split("\n")
    assert lines[-1] == "", "the last object ends its line"
    return [json.loads(line) for line in lines[:-1]]


def main():
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)
        write_catalog()
        from_csv = disks_from_csv(run(binary, "--export", "CAT"))
        same_csv = disks_from_csv(run(binary, "--export", "CAT", "--format", "csv"))
        from_json = disks_from_json(run(binary, "--export", "CAT", "--format", "json"))
        failures = []
        if from_csv != same_csv:
            failures.append("--format csv differs from the default")
        if from_csv != from_json:
            failures.append(f"CSV and JSON differ:\n  csv  {from_csv}\n  json {from_json}")
        expected = expected_disks()
        if from_json != expected:
            failures.append(f"not the records written:\n  got      {from_json}\n  expected {expected}")
        if sorted(os.listdir(".")) != ["CAT.DSK", "CAT.FIL"]:
            failures.append(f"files made: {os.listdir('.')}")
        os.chdir("/")
    if failures:
        sys.exit("\n".join(failures))
    print("CSV and JSON parsed back to the same", len(expected), "disks")


if __name__ == "__main__":
    main()
