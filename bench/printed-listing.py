#!/usr/bin/env python3
# printed-listing.py PAGES FILE: a listing in the printed format, 60 lines
# and a form feed a page, CP437 letters in the names; written a page at a
# time, so its memory does not grow with the pages.
import sys

pages, path = int(sys.argv[1]), sys.argv[2]
with open(path, 'wb') as out:
    disk = 0
    for page in range(1, pages + 1):
        lines = []
        def line(s): lines.append(s.encode('latin1') + b'\r\n')
        number = 'PAGE # %d' % page
        head = 'PRINT FILE: BENCH'.ljust(33) + 'CALVORENTHE'
        line('=' * 79); line(head.ljust(79 - len(number)) + number); line('=' * 79)
        line('DISK #   DISK NAME & DESCRIPTION                      DISK TYPE      FREESPACE')
        line('-' * 79)
        for block in range(18):
            disk += 1
            line('%05d    %-40s %-9s      %8s' % (disk % 100000, 'SPIELE \x81ber \x82t\xe9 %d' % disk, '3 1/2 HD', ' 1457664'))
            line('         %-40s      DISK# 2 TO 5' % 'Utilities and games')
            line('-' * 79)
        line('=' * 79)
        line('\x0c')
        out.write(b''.join(lines))
