#!/usr/bin/env bash
# Building a photo pile on one 1920 x 1080 monitor, the settings panel's defaults (photos 300
# wide, spacing 6, frame 3, rotation up to 15 degrees, one blur pass): 30 photos of 3000 x 2000
# over a 6-megapixel background, against ImageMagick's convert doing the same work in one
# process (each photo decoded reduced, shrunk, framed, turned and laid at its place over the
# background blurred with the same diagonal 3 x 3 kernel and filled; 24-bit BMP out).
# Wall time: hyperfine (whole processes). Peak memory: GNU time's maximum resident set, the
# median of RUNS runs.
# usage: bench/pile.sh   (after scripts/build release)
set -euo pipefail
cd "$(dirname "$0")/.."
ctl=$PWD/build/bin/korvexctl
im=/usr/bin/convert  # the program itself, not a wrapper some machines put first on PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config HOME=$work
runs=${RUNS:-10}

echo "making test photos in $work"
mkdir "$work/set"
# Photo-like content: a small plasma blown up, with grain, so JPEG has real work to do.
for i in $(seq -w 1 30); do
  "$im" -size 300x200 -seed "$i" plasma:fractal -resize 3000x2000! -attenuate 0.4 +noise Gaussian -quality 90 "$work/set/p$i.jpg"
done
"$im" -size 300x200 -seed 99 plasma:fractal -resize 3000x2000! -attenuate 0.4 +noise Gaussian -quality 90 "$work/background.jpg"
"$ctl" playlist create "$work/pile.korvex" "$work/set" >/dev/null

ours="$ctl render $work/pile.korvex --mode pile --screens 1920x1080+0+0 --out $work/ours.bmp --seed 1
 --setting frmPhotoPile/radUseExternal=1 --setting frmPhotoPile/PathBkgFile=$work/background.jpg"
ours=${ours//$'\n'/}

# The same grid, jitter and angles for convert, in one command line.
python3 - "$work" "$im" > "$work/convert.sh" <<'PY'
import random, shlex, sys
work, im = sys.argv[1], sys.argv[2]
width, spacing, frame, rotation, jitter = 300, 6, 3, 15, 30
step_x = width + spacing; step_y = round(step_x * 0.6)
columns, rows = 1920 // step_x, 1080 // step_y
x0, y = (1920 - columns * step_x) // 2, (1080 - rows * step_y) // 2
rnd = random.Random(1)
args = [im, f"{work}/background.jpg", "-morphology", "Convolve", "3x3: 0.25,0,0.25 0,0,0 0.25,0,0.25",
        "-resize", "1920x1080^", "-gravity", "center", "-extent", "1920x1080", "+gravity",
        "-define", "jpeg:size=600x400"]
photo = 0
for _ in range(rows):
    x = x0
    for _ in range(columns):
        photo += 1
        angle = rnd.randint(-rotation, rotation - 1)
        args += ["(", f"{work}/set/p{photo:02d}.jpg", "-thumbnail", f"{width}x", "-shave", f"{frame}x{frame}",
                 "-bordercolor", "#9D9D9D", "-border", str(frame), "-background", "none", "-rotate", str(angle), ")",
                 "-geometry", f"+{x}+{y}", "-composite"]
        x += step_x + rnd.randint(-jitter, jitter - 1)
    y += step_y + rnd.randint(-jitter, jitter - 1)
args += ["-type", "TrueColor", f"BMP3:{work}/convert.bmp"]
print(" ".join(shlex.quote(a) for a in args))
PY
theirs="bash $work/convert.sh"

$ours >/dev/null
$theirs
identify "$work/ours.bmp" "$work/convert.bmp"

echo "== pile of 30 photos on 1920 x 1080"
hyperfine -N -w 2 -r "$runs" --export-json "$work/pile.json" "$ours" "$theirs" | grep -E "Time|±|^Benchmark"

peak_kb() {  # median of the maximum resident set over $runs runs
  for _ in $(seq "$runs"); do /usr/bin/time -f %M $1 2>&1 >/dev/null | tail -1; done | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
ours_kb=$(peak_kb "$ours")
theirs_kb=$(peak_kb "$theirs")
python3 - "$work/pile.json" "$ours_kb" "$theirs_kb" <<'PY'
import json, sys
ours, theirs = [r["median"] * 1000 for r in json.load(open(sys.argv[1]))["results"]]
ours_kb, theirs_kb = int(sys.argv[2]), int(sys.argv[3])
print(f"korvexctl {ours:.0f} ms, {ours_kb} KB; convert {theirs:.0f} ms, {theirs_kb} KB")
print(f"-> time {ours / theirs:.2f}x (aim <= 0.2x), peak memory {ours_kb / theirs_kb:.2f}x (aim <= 1x)")
PY
mkdir -p bench/results
cp "$work/pile.json" bench/results/
