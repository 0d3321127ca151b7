#!/usr/bin/env bash
# Image loading against other tools, same files, same run (hyperfine, whole processes):
#  (a) a 24-megapixel photo decoded and resampled to 3840 and to 1920 pixels wide, against
#      vipsthumbnail and against djpeg at the scale we decode at (the decode limit);
#  (b) 192-pixel thumbnails of 200 photos of 3000 x 2000, against vipsthumbnail.
# usage: bench/images.sh   (after scripts/build release)
set -euo pipefail
cd "$(dirname "$0")/.."
ctl=$PWD/build/bin/korvexctl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config

echo "making test photos in $work"
# Photo-like content: a small plasma blown up, with grain, so JPEG has real work to do.
convert -size 750x500 plasma:fractal -resize 6000x4000! -attenuate 0.4 +noise Gaussian -quality 90 "$work/photo24.jpg"
mkdir "$work/set" "$work/thumbs" "$work/vips"
convert -size 600x400 plasma:fractal -resize 3000x2000! -attenuate 0.4 +noise Gaussian -quality 90 "$work/base.jpg"
for i in $(seq -w 1 200); do cp "$work/base.jpg" "$work/set/p$i.jpg"; done

runs=${RUNS:-10}
echo "== (a) 24 MP -> 3840 wide (full-scale decode)"
hyperfine -N -w 2 -r "$runs" --export-json "$work/a3840.json" \
  "$ctl image thumb $work/photo24.jpg --width 3840 --out $work/k3840.jpg" \
  "vipsthumbnail $work/photo24.jpg --size 3840 -o $work/v3840.jpg" \
  "djpeg -scale 1/1 -outfile /dev/null $work/photo24.jpg"
echo "== (a) 24 MP -> 1920 wide (decoded at 1/2)"
hyperfine -N -w 2 -r "$runs" --export-json "$work/a1920.json" \
  "$ctl image thumb $work/photo24.jpg --width 1920 --out $work/k1920.jpg" \
  "vipsthumbnail $work/photo24.jpg --size 1920 -o $work/v1920.jpg" \
  "djpeg -scale 1/2 -outfile /dev/null $work/photo24.jpg"
echo "== (b) 200 thumbnails of 3000 x 2000, 192 wide"
hyperfine -w 1 -r "$runs" --export-json "$work/b.json" \
  "$ctl image thumbs $work/thumbs --width 192 $work/set/*.jpg" \
  "vipsthumbnail $work/set/*.jpg --size 192 -o $work/vips/%s.jpg"
mkdir -p bench/results
cp "$work"/*.json bench/results/
