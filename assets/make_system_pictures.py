#!/usr/bin/env python3
"""Draws the pictures of the system folder: the two monitor outlines of the monitors overview
and the emergency wallpaper. Same input, same bytes: run it again after changing a measure.

The monitors overview relies on these measures: the screen starts 20 pixels from the left and
the top, is 549 (landscape) or 724 (portrait) pixels high and reaches 20 pixels from the right;
the landscape picture is 984 x 765; rows 605 (landscape) and 770 (portrait) at mid-width lie in
a white area under the screen. White around the monitor is replaced by the window colour.

The four stand-ins of the playlist's thumbnails (missing file, broken picture, failed and
pending download) are thumbnail-sized (192 x 115) and carry a word, so ImageMagick draws them
with the Liberation Sans font."""
import struct
import subprocess
import sys
import zlib
from pathlib import Path

WHITE = (255, 255, 255)
BEZEL = (46, 48, 54)
SCREEN = (12, 14, 18)
STAND = (120, 124, 132)
EDGE = (90, 94, 102)


class Canvas:
    def __init__(self, width, height, color=WHITE):
        self.w, self.h = width, height
        self.rows = [bytearray(bytes(color) * width) for _ in range(height)]

    def rect(self, x0, y0, x1, y1, color, radius=0):
        """Fills [x0, x1) x [y0, y1), with rounded corners of the radius."""
        c = bytes(color)
        for y in range(max(0, y0), min(self.h, y1)):
            row = self.rows[y]
            lo, hi = x0, x1
            if radius:
                dy = max(y0 + radius - 1 - y, y - (y1 - radius), 0) + 0.5
                if dy > 0.5:
                    inset = radius - (max(radius * radius - (dy - 0.5) ** 2, 0)) ** 0.5
                    lo, hi = x0 + int(round(inset)), x1 - int(round(inset))
            lo, hi = max(0, lo), min(self.w, hi)
            if lo < hi:
                row[lo * 3:hi * 3] = c * (hi - lo)

    def png(self):
        raw = b"".join(b"\x00" + bytes(r) for r in self.rows)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def monitor(width, screen_height, white_row, height):
    c = Canvas(width, height)
    bottom = 20 + screen_height
    chin = (bottom + 8, white_row + (white_row - bottom - 8))  # the white row sits mid-chin
    bezel_bottom = chin[1] + 10
    c.rect(6, 6, width - 6, bezel_bottom, EDGE, radius=14)
    c.rect(8, 8, width - 8, bezel_bottom - 2, BEZEL, radius=12)
    c.rect(20, 20, width - 20, bottom, SCREEN)
    c.rect(24, chin[0], width - 24, chin[1], WHITE, radius=6)
    mid = width // 2
    neck = max(30, width // 12)
    c.rect(mid - neck, bezel_bottom, mid + neck, height - 26, STAND)
    c.rect(mid - neck * 4, height - 26, mid + neck * 4, height - 12, STAND, radius=6)
    return c


def panic(width=640, height=360):
    c = Canvas(width, height)
    for y in range(height):
        t = y / (height - 1)
        color = (int(18 + 20 * t), int(40 + 50 * t), int(70 + 80 * t))
        c.rows[y][:] = bytes(color) * width
    return c


# name, background, symbol (ImageMagick draw primitives on a 192 x 115 canvas), word
STAND_INS = [
    ("PrevLogo_NotFound.jpg", "#3a3d44", "circle 96,44 96,20 fill #3a3d44 circle 96,44 96,28 "
     "stroke #e8e8e8 stroke-width 6 line 112,60 124,72", "File not found"),
    ("PrevLogo_Broken.jpg", "#44302f", "stroke #f0b0a8 stroke-width 6 line 78,26 114,62 line 114,26 78,62", "Broken picture"),
    ("PrevLogo_OnlineFail.png", "#2f3a48", "stroke #f0c070 stroke-width 6 line 96,20 96,52 point 96,64 "
     "circle 96,66 99,66", "Download failed"),
    ("PrevLogo_OnlineImg.png", "#2f3a48", "stroke #a8d0f0 stroke-width 6 line 96,18 96,56 line 80,42 96,58 "
     "line 112,42 96,58 line 74,66 118,66", "Not downloaded yet"),
]


def stand_in(path, background, symbol, word):
    subprocess.run(["convert", "-size", "192x115", "xc:" + background, "-fill", "#e8e8e8", "-stroke", "none",
                    "-draw", symbol, "-stroke", "none", "-fill", "#e8e8e8",
                    "-font", "Liberation-Sans", "-pointsize", "17", "-gravity", "south", "-annotate", "+0+10", word,
                    "-strip", "-quality", "90", str(path)], check=True)


# The falling letters' glyph strips: one glyph per 20-pixel cell, as wide as the strip; the
# light strip for the leading glyph of a column, the dark one for its trail.
MATRIX_GLYPHS = "0123456789ABCDEFZ:=*+<>|"


def matrix_strip(path, colour):
    draw = []
    for i, glyph in enumerate(MATRIX_GLYPHS):
        draw += ["-annotate", "+1+%d" % (i * 20 + 16), glyph]
    subprocess.run(["convert", "-size", "14x%d" % (20 * len(MATRIX_GLYPHS)), "xc:black", "-fill", colour,
                    "-font", "Liberation-Mono-Bold", "-pointsize", "18"] + draw + ["-strip", str(path)], check=True)


def main(folder, only=None):
    out = Path(folder)
    if only == "matrix":
        matrix_strip(out / "MatrixDark.png", "#1f9f3f")
        matrix_strip(out / "MatrixLight.png", "#d8ffd8")
        return
    out.mkdir(parents=True, exist_ok=True)
    for name, background, symbol, word in STAND_INS:
        stand_in(out / name, background, symbol, word)
    (out / "MonitLandscape.png").write_bytes(monitor(984, 549, 605, 765).png())
    (out / "MonitPortrait.png").write_bytes(monitor(447, 724, 770, 900).png())
    (out / "Panic.png").write_bytes(panic().png())
    matrix_strip(out / "MatrixDark.png", "#1f9f3f")
    matrix_strip(out / "MatrixLight.png", "#d8ffd8")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent / "system",
         sys.argv[2] if len(sys.argv) > 2 else None)
