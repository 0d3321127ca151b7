#!/usr/bin/env bash
# Playlist thumbnails, same files, same run (hyperfine, whole processes): 500 photos of
# 3000 x 2000 (6 MP) through the grid's thumbnail service (build/bin/bench_thumbnails)
#  (a) decoding the photos, against vipsthumbnail -s 192;
#  (b) with valid freedesktop.org thumbnails present (the shortcut), against the same vipsthumbnail.
# usage: bench/thumbnails.sh   (after scripts/build release)
set -euo pipefail
cd "$(dirname "$0")/.."
drv=$PWD/build/bin/bench_thumbnails
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/nocache

echo "making 500 test photos in $work"
mkdir "$work/set" "$work/vips"
convert -size 600x400 plasma:fractal -resize 3000x2000! -attenuate 0.4 +noise Gaussian -quality 90 "$work/base.jpg"
for i in $(seq -w 1 500); do cp "$work/base.jpg" "$work/set/p$i.jpg"; done

# freedesktop.org "large" entries for every photo, as a desktop's thumbnailer writes them.
mkdir -p "$work/fdcache/thumbnails/large"
convert "$work/base.jpg" -resize 256x256 "$work/entry.png"
python3 - "$work/set" "$work/fdcache/thumbnails/large" "$work/entry.png" <<'PY'
import hashlib, os, struct, sys, urllib.parse, zlib
folder, out, entry = sys.argv[1:4]
png = open(entry, "rb").read()
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
for name in sorted(os.listdir(folder)):
    path = os.path.join(folder, name)
    uri = "file://" + urllib.parse.quote(path, safe="/!$&'()*+,-.:=@_~")
    text = chunk(b"tEXt", b"Thumb::URI\0" + uri.encode()) + chunk(b"tEXt", b"Thumb::MTime\0" + str(int(os.stat(path).st_mtime)).encode())
    with open(os.path.join(out, hashlib.md5(uri.encode()).hexdigest() + ".png"), "wb") as f:
        f.write(png[:33] + text + png[33:])
PY

runs=${RUNS:-5}
echo "== (a) 500 photos of 6 MP, decoded, 192 wide"
hyperfine -w 1 -r "$runs" --export-json "$work/thumbs-decode.json" \
  --prepare "rm -rf $work/thumbs" \
  "$drv $work/thumbs $work/set/*.jpg" \
  "vipsthumbnail $work/set/*.jpg --size 192 -o $work/vips/%s.jpg"
echo "== (b) the same with freedesktop.org thumbnails present"
hyperfine -w 1 -r "$runs" --export-json "$work/thumbs-freedesktop.json" \
  --prepare "rm -rf $work/thumbs" \
  "XDG_CACHE_HOME=$work/fdcache $drv $work/thumbs $work/set/*.jpg" \
  "vipsthumbnail $work/set/*.jpg --size 192 -o $work/vips/%s.jpg"
mkdir -p bench/results
cp "$work"/thumbs-*.json bench/results/
