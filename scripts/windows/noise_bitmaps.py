#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
"""Busy pictures for the Windows tests and benchmark: 576 x 400 bitmaps of 24-bit noise, whose
logos are about 29 KB each (more than a pseudo-terminal holds unread, a few together).

    scripts/windows/noise_bitmaps.py FOLDER COUNT SEED   ->  FOLDER/busy-0.bmp ...
"""
import random
import struct
import sys

folder, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(seed)
width, height = 576, 400
stride = (width * 3 + 3) // 4 * 4  # rows padded to 4 bytes
for i in range(count):
    rows = b"".join(bytes(random.getrandbits(8) for _ in range(width * 3)) +
                    b"\0" * (stride - width * 3) for _ in range(height))
    header = b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) + struct.pack(
        "<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(f"{folder}/busy-{i}.bmp", "wb") as out:
        out.write(header + rows)
