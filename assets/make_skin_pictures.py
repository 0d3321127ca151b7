#!/usr/bin/env python3
"""Draws the small pictures the shipped skins use (system/skins/<skin>/): the spin box's up and
down arrows, the tab bar's left and right arrows and the tick of a check box, each in the
skin's ink colour on a transparent ground. Same input, same bytes."""
import struct
import zlib
from pathlib import Path

SKINS = {"dark": (0xd8, 0xdd, 0xe5), "light": (0x1d, 0x24, 0x30), "azure": (0x16, 0x32, 0x4a)}
TICK_INK = {"dark": (0x14, 0x16, 0x1a), "light": (0xff, 0xff, 0xff), "azure": (0xff, 0xff, 0xff)}


def png(path, width, height, ink, inside):
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(ink) + (b"\xff" if inside(x, y) else b"\0") for x in range(width))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def main():
    root = Path(__file__).resolve().parent / "system" / "skins"
    for skin, ink in SKINS.items():
        folder = root / skin
        folder.mkdir(parents=True, exist_ok=True)
        # Triangles 9 wide and 5 high (7 x 9 on their side).
        png(folder / "up.png", 9, 5, ink, lambda x, y: abs(x - 4) <= y)
        png(folder / "down.png", 9, 5, ink, lambda x, y: abs(x - 4) <= 4 - y)
        png(folder / "left.png", 5, 9, ink, lambda x, y: abs(y - 4) <= x)
        png(folder / "right.png", 5, 9, ink, lambda x, y: abs(y - 4) <= 4 - x)
        # A tick two pixels thick in a 10 x 10 box.
        def tick(x, y):
            short = 1 <= x <= 4 and abs(y - (x + 4)) <= 1
            long_ = 4 <= x <= 8 and abs(y - (12 - x) + 4) <= 1
            return short or long_
        png(folder / "tick.png", 10, 10, TICK_INK[skin], tick)


if __name__ == "__main__":
    main()
