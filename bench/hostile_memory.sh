#!/usr/bin/env bash
# Peak memory (GNU time's maximum resident set) and wall time of korvexctl on hostile pictures: tiny files
# whose headers claim huge pictures, a GIF of 2000 "restore previous" frames on an 8192 x 8192
# screen, and valid 16384 x 16384 PNGs of 1 MB. `image info` and `image thumb` of any file under
# 1 KB must stay under 64 MB, `image thumbs` of a batch under 1 GB; each line says whether it did.
# usage: bench/hostile_memory.sh   (after scripts/build release)
set -euo pipefail
cd "$(dirname "$0")/.."
ctl=$PWD/build/bin/korvexctl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config HOME=$work

echo "making hostile files in $work"
python3 - "$work" <<'PY'
import struct, sys, zlib
from pathlib import Path
out = Path(sys.argv[1])

def gif(screen, frames, gct=b"\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff"):
    bits = {2: 0, 4: 1}[len(gct) // 3]
    g = b"GIF89a" + struct.pack("<HHBBB", *screen, 0x80 | bits, 0, 0) + gct
    for disposal, (x, y, w, h), data in frames:
        g += b"\x21\xf9\x04" + bytes([disposal << 2]) + b"\x02\x00\x00\x00"
        g += b"\x2c" + struct.pack("<HHHHB", x, y, w, h, 0) + data
    return g + b"\x3b"

def one_pixel(index):  # clear, the pixel, end: three 3-bit codes
    return b"\x02\x02" + bytes([0x44 | (index << 3), 0x01]) + b"\x00"

# 62 bytes: an 8192 x 8192 screen around one pixel.
tiny = gif((8192, 8192), [(1, (0, 0, 1, 1), one_pixel(1))])
tiny += b"\x00" * (62 - len(tiny))
(out / "screen62.gif").write_bytes(tiny)
# The same claim as a PNG and a JPEG-sized bomb: headers only, a few hundred bytes.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
ihdr = struct.pack(">IIBBBBB", 16384, 16384, 8, 2, 0, 0, 0)
(out / "bomb16k.png").write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
                                   chunk(b"IDAT", zlib.compress(b"\x00" * 3000)) + chunk(b"IEND", b""))
# 2000 one-pixel frames that each restore what was under them, spread over an 8192 x 8192 screen.
frames = [(3, ((i * 37) % 8192, (i * 91) % 8192, 1, 1), one_pixel(1 + i % 3)) for i in range(2000)]
(out / "restore2000.gif").write_bytes(gif((8192, 8192), frames))
# Valid 16384 x 16384 PNGs of about 1 MB: a few colours in long runs.
for n in range(3):
    row = b"\x00" + bytes([40 * n, 80, 160]) * 16384
    z = zlib.compressobj(9)
    idat = b"".join(z.compress(row) for _ in range(16384)) + z.flush()
    (out / f"huge{n}.png").write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat) + chunk(b"IEND", b""))
PY
ls -l "$work"/*.gif "$work"/*.png | awk '{printf "  %-14s %9d bytes\n", $NF, $5}' | sed "s|$work/||"

failed=0
# peak LABEL LIMIT_MB COMMAND...: prints the peak and whether it stayed under the limit.
peak() {
  local label=$1 limit=$2
  shift 2
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || true  # a refused file exits 1
  local seconds kb
  read -r seconds kb < <(tail -1 "$work/time")
  local mb=$((kb / 1024)) verdict=ok
  if [ "$limit" -gt 0 ] && [ "$mb" -ge "$limit" ]; then verdict="OVER ${limit} MB"; failed=1; fi
  [ "$limit" -gt 0 ] || verdict="(no limit: file over 1 KB)"
  printf "  %-40s %6d MB %7s s  %s\n" "$label" "$mb" "$seconds" "$verdict"
}

echo "peak resident memory"
for f in screen62.gif bomb16k.png restore2000.gif huge0.png; do
  size=$(stat -c %s "$work/$f")
  limit=0
  [ "$size" -lt 1024 ] && limit=64
  peak "image info $f" "$limit" "$ctl" image info "$work/$f"
  peak "image thumb $f" "$limit" "$ctl" image thumb "$work/$f" --width 192 --out "$work/t.jpg"
done
mkdir "$work/thumbs"
batch=("$work"/huge0.png "$work"/huge1.png "$work"/huge2.png)
for i in $(seq 1 12); do cp "$work/restore2000.gif" "$work/r$i.gif"; batch+=("$work/r$i.gif"); done
for i in $(seq 1 12); do cp "$work/screen62.gif" "$work/s$i.gif"; batch+=("$work/s$i.gif"); done
peak "image thumbs: 3 huge PNGs" 1024 "$ctl" image thumbs "$work/thumbs" --width 192 "${batch[@]:0:3}"
peak "image thumbs: 12 restore2000.gif" 1024 "$ctl" image thumbs "$work/thumbs" --width 192 "${batch[@]:3:12}"
peak "image thumbs: all ${#batch[@]} files" 1024 "$ctl" image thumbs "$work/thumbs" --width 192 "${batch[@]}"
exit $failed
