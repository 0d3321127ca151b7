#!/usr/bin/env python3
"""Draws the program's icon "korvex": a monitor showing a landscape (hills under a sun), as an
SVG for the scalable size and as PNGs of the hicolor theme's sizes, both from one list of
shapes (the PNGs by ImageMagick's own drawing, no SVG renderer needed). Same input, same
bytes: run it again after changing the drawing.

usage: make_icon.py OUTDIR"""
import subprocess
import sys
from pathlib import Path

# On a 256 x 256 canvas: (kind, colour, coordinates).
SHAPES = [
    ("roundrect", "#2e3036", (20, 36, 236, 186, 12)),
    ("rect", "#6fb7e8", (32, 48, 224, 174)),
    ("circle", "#ffd54a", (178, 86, 18)),
    ("polygon", "#3f8f4a", (32, 174, 32, 140, 84, 104, 130, 146, 164, 120, 224, 160, 224, 174)),
    ("polygon", "#2d6e37", (32, 174, 32, 158, 96, 132, 150, 164, 192, 150, 224, 166, 224, 174)),
    ("rect", "#787c84", (112, 186, 144, 216)),
    ("roundrect", "#5a5e66", (72, 214, 184, 226, 6)),
]


def svg():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for kind, colour, c in SHAPES:
        if kind == "roundrect":
            out.append(f'  <rect x="{c[0]}" y="{c[1]}" width="{c[2] - c[0]}" height="{c[3] - c[1]}" rx="{c[4]}" fill="{colour}"/>')
        elif kind == "rect":
            out.append(f'  <rect x="{c[0]}" y="{c[1]}" width="{c[2] - c[0]}" height="{c[3] - c[1]}" fill="{colour}"/>')
        elif kind == "circle":
            out.append(f'  <circle cx="{c[0]}" cy="{c[1]}" r="{c[2]}" fill="{colour}"/>')
        else:
            points = " ".join(f"{c[i]},{c[i + 1]}" for i in range(0, len(c), 2))
            out.append(f'  <polygon points="{points}" fill="{colour}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def draw_args():
    args = []
    for kind, colour, c in SHAPES:
        if kind == "roundrect":
            primitive = f"roundrectangle {c[0]},{c[1]} {c[2] - 1},{c[3] - 1} {c[4]},{c[4]}"
        elif kind == "rect":
            primitive = f"rectangle {c[0]},{c[1]} {c[2] - 1},{c[3] - 1}"
        elif kind == "circle":
            primitive = f"circle {c[0]},{c[1]} {c[0] + c[2]},{c[1]}"
        else:
            primitive = "polygon " + " ".join(f"{c[i]},{c[i + 1]}" for i in range(0, len(c), 2))
        args += ["-fill", colour, "-draw", primitive]
    return args


def main():
    out = Path(sys.argv[1])
    (out / "scalable").mkdir(parents=True, exist_ok=True)
    (out / "scalable" / "korvex.svg").write_text(svg())
    for size in (48, 128, 256):
        target = out / f"{size}x{size}"
        target.mkdir(exist_ok=True)
        subprocess.run(["convert", "-size", "256x256", "xc:none", *draw_args(), "-resize", f"{size}x{size}", "-strip",
                        "-define", "png:exclude-chunks=date,time", f"PNG32:{target / 'korvex.png'}"], check=True)


if __name__ == "__main__":
    main()
