#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
"""Makes the sample images in samples/: one small colour picture, drawn here, saved as
bitmaps of 1, 4, 8, 16 and 24 bits, as a JPEG (through cjpeg), as a one-bit PCX logo, and
as a PNG with transparency (the mark opaque over a background that fades out).

    scripts/make_samples.py [OUTPUT_DIR]      (default: samples/ beside this script)
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 160, 80


def on_ring(x, y):
    return 22 <= math.hypot(x - 40, y - 40) <= 32


def on_bar(x, y):
    return 80 <= x <= 150 and 30 <= y <= 48


def on_dots(x, y):
    return (x + y) % 16 == 0 and y > 60


def picture():
    """Rows top to bottom of (r, g, b): a ring and a bar over a sunrise gradient."""
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            t = x / (WIDTH - 1)
            r, g, b = int(250 - 120 * t), int(200 - 60 * y / HEIGHT), int(60 + 180 * t)
            if on_ring(x, y):
                r, g, b = 20, 40, 120
            if on_bar(x, y):
                shade = int(255 * (x - 80) / 70)
                r, g, b = shade, shade, shade
            if on_dots(x, y):
                r, g, b = 0, 0, 0
            row.append((r, g, b))
        rows.append(row)
    return rows


def with_alpha(rows):
    """The picture as (r, g, b, a): the ring, the bar and the dots opaque; the gradient fades
    from opaque at the left edge to fully transparent at the right, and the top and bottom
    four rows are transparent all along."""
    out = []
    for y, row in enumerate(rows):
        line = []
        for x, (r, g, b) in enumerate(row):
            if on_ring(x, y) or on_bar(x, y) or on_dots(x, y):
                a = 255
            elif y < 4 or y >= HEIGHT - 4:
                a = 0
            else:
                a = 255 * (WIDTH - 1 - x) // (WIDTH - 1)
            line.append((r, g, b, a))
        out.append(line)
    return out


def png_rgba(rows):
    """An 8-bit RGBA PNG: signature, header, the rows deflated (no filtering), end."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack('>IIBBBBB', WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
            + chunk(b'IEND', b''))


def stride(bits):
    return (WIDTH * bits + 31) // 32 * 4


def bmp(bits, rows, table=()):
    """An uncompressed bottom-up bitmap; `rows` hold palette indices (bits <= 8) or colours."""
    body = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits == 1:
            for x in range(0, WIDTH, 8):
                byte = 0
                for i, v in enumerate(row[x:x + 8]):
                    byte |= v << (7 - i)
                line.append(byte)
        elif bits == 4:
            for x in range(0, WIDTH, 2):
                pair = row[x:x + 2] + [0]
                line.append(pair[0] << 4 | pair[1])
        elif bits == 8:
            line.extend(row)
        elif bits == 16:
            for r, g, b in row:
                line.extend(struct.pack('<H', (r >> 3) << 10 | (g >> 3) << 5 | b >> 3))
        else:
            for r, g, b in row:
                line.extend((b, g, r))
        line.extend(b'\0' * (stride(bits) - len(line)))
        body.extend(line)
    colours = b''.join(bytes((b, g, r, 0)) for r, g, b in table)
    offset = 14 + 40 + len(colours)
    info = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, bits, 0, len(body), 2835, 2835,
                       len(table), 0)
    return b'BM' + struct.pack('<IHHI', offset + len(body), 0, 0, offset) + info + colours + bytes(body)


def grey(c):
    r, g, b = c
    return (299 * r + 587 * g + 114 * b) // 1000


def pcx_one_bit(rows):
    """A one-bit PCX logo: white (1) where the picture is light, run-length coded."""
    per_line = (WIDTH + 31) // 32 * 4
    header = bytearray(128)
    header[0:4] = bytes((0x0A, 5, 1, 1))
    struct.pack_into('<HHHHHH', header, 4, 0, 0, WIDTH - 1, HEIGHT - 1, 96, 96)
    for i in range(16):
        header[16 + 3 * i:19 + 3 * i] = bytes((15 - i,) * 3)
    header[65] = 1
    struct.pack_into('<HH', header, 66, per_line, 1)
    body = bytearray()
    for row in rows:
        line = bytearray(per_line)
        for x, c in enumerate(row):
            if grey(c) >= 128:
                line[x // 8] |= 0x80 >> (x % 8)
        i = 0
        while i < per_line:
            n = 1
            while i + n < per_line and n < 63 and line[i + n] == line[i]:
                n += 1
            if n > 1 or line[i] >= 0xC0:
                body.extend((0xC0 | n, line[i]))
            else:
                body.append(line[i])
            i += n
    return bytes(header) + bytes(body)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'samples')
    os.makedirs(out, exist_ok=True)
    rows = picture()
    greys = [[grey(c) for c in row] for row in rows]
    ramp16 = [(17 * i,) * 3 for i in range(16)]
    ramp256 = [(i,) * 3 for i in range(256)]
    files = {
        'mark-1bit.bmp': bmp(1, [[1 if v >= 128 else 0 for v in row] for row in greys],
                             [(0, 0, 0), (255, 255, 255)]),
        'mark-4bit.bmp': bmp(4, [[v // 17 for v in row] for row in greys], ramp16),
        'mark-8bit.bmp': bmp(8, greys, ramp256),
        'mark-16bit.bmp': bmp(16, rows),
        'mark-24bit.bmp': bmp(24, rows),
        'mark-1bit.pcx': pcx_one_bit(rows),
        'mark-alpha.png': png_rgba(with_alpha(rows)),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
    with tempfile.NamedTemporaryFile(suffix='.ppm') as ppm:
        ppm.write(b'P6 %d %d 255\n' % (WIDTH, HEIGHT))
        ppm.write(bytes(v for row in rows for c in row for v in c))
        ppm.flush()
        subprocess.run(['cjpeg', '-quality', '90', '-outfile', os.path.join(out, 'mark-photo.jpg'), ppm.name],
                       check=True)


if __name__ == '__main__':
    main()
