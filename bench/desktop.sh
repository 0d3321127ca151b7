#!/usr/bin/env bash
# Setting a 24-megapixel photo as the X11 wallpaper against feh, xwallpaper and hsetroot, same
# file, same run, on a private Xvfb: one 3840 x 2160 monitor, and two 1920 x 1080 side by side.
# Wall time: hyperfine (whole processes). Peak memory: GNU time's maximum resident set, the
# median of RUNS runs. The floor: djpeg decoding the file at the scale korvexctl uses for that
# layout, plus one upload of a root-sized picture (bench/put_image.cpp), each timed alone.
# usage: bench/desktop.sh   (after scripts/build release; djpeg from libjpeg-turbo-progs)
set -euo pipefail
cd "$(dirname "$0")/.."
ctl=$PWD/build/bin/korvexctl
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config HOME=$work
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP QT_QPA_PLATFORM
runs=${RUNS:-10}
convert -size 750x500 plasma:fractal -resize 6000x4000! -attenuate 0.4 +noise Gaussian -quality 90 "$work/photo24.jpg"

declare -A tools=(
  [korvexctl]="$ctl set $work/photo24.jpg --folder $work/out"
  [feh]="feh --no-fehbg --bg-fill $work/photo24.jpg"
  [xwallpaper]="xwallpaper --zoom $work/photo24.jpg"
  [hsetroot]="hsetroot -cover $work/photo24.jpg"
)

peak_kb() {  # median of the maximum resident set over $runs runs
  for _ in $(seq "$runs"); do /usr/bin/time -f %M $1 2>&1 >/dev/null | tail -1; done | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

median_ms() {  # a hyperfine JSON's first median, in ms
  python3 -c "import json,sys; print(round(json.load(open(sys.argv[1]))['results'][0]['median']*1000,1))" "$1"
}

layout() {  # name, root size, decode scale, xrandr monitors...
  local name=$1 root=$2 scale=$3; shift 3
  Xvfb -displayfd 3 -screen 0 "${root}x24" -noreset +extension RANDR -nolisten tcp 3>"$work/fd" 2>/dev/null &
  local xvfb=$!
  for _ in $(seq 50); do [[ -s "$work/fd" ]] && break; sleep 0.1; done
  export DISPLAY=:$(cat "$work/fd")
  local first=screen
  for m in "$@"; do xrandr --setmonitor ${m% *} ${m#* } $first; first=none; done
  echo "== $name"
  hyperfine -N -w 2 -r "$runs" --export-json "$work/$name.json" \
    "${tools[korvexctl]}" "${tools[feh]}" "${tools[xwallpaper]}" "${tools[hsetroot]}" | grep -E "Time|±|^Benchmark"
  for t in korvexctl feh xwallpaper hsetroot; do echo "peak $t: $(peak_kb "${tools[$t]}") KB"; done
  hyperfine -N -w 2 -r "$runs" --export-json "$work/$name-djpeg.json" "djpeg -scale $scale -dct fast -outfile /dev/null $work/photo24.jpg" >/dev/null
  hyperfine -N -w 2 -r "$runs" --export-json "$work/$name-put.json" "$PWD/build/bin/put_image ${root/x/ }" >/dev/null
  python3 - "$work/$name.json" "$(median_ms "$work/$name-djpeg.json")" "$(median_ms "$work/$name-put.json")" <<'PY'
import json, sys
results = {r["command"].split()[0].split("/")[-1]: r["median"] * 1000 for r in json.load(open(sys.argv[1]))["results"]}
djpeg, put = float(sys.argv[2]), float(sys.argv[3])
ours = results.pop("korvexctl")
peer = min(results, key=results.get)
print(f"korvexctl {ours:.0f} ms; fastest peer {peer} {results[peer]:.0f} ms -> {ours / results[peer]:.2f}x (aim <= 0.5x)")
print(f"floor: djpeg {djpeg:.0f} ms + put {put:.0f} ms = {djpeg + put:.0f} ms -> {ours / (djpeg + put):.2f}x (aim <= 1.5x)")
PY
  kill $xvfb; wait $xvfb 2>/dev/null || true; rm -f "$work/fd"
}

layout one-4k 3840x2160 5/8 "ONE 3840/600x2160/340+0+0"
layout two-1080p 3840x1080 3/8 "LEFT 1920/508x1080/286+0+0" "*RIGHT 1920/508x1080/286+1920+0"
mkdir -p bench/results
cp "$work"/*.json bench/results/
rm -rf "$work"
