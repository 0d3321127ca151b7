#!/usr/bin/env bash
# Animated wallpapers on a 1920 x 1080 Xvfb: the player's and the X server's CPU (from /proc)
# and the player's peak memory, for
#   a 1080p30 H.264 video: korvexctl animate vs mpv --vo=x11 --hwdec=no and ffplay;
#   full-motion 1080p GIFs of 50 and 500 frames: korvexctl animate vs mpv and gifview -a;
#   the falling letters vs a full-frame put every 100 ms (a two-frame 1080p GIF at 10 cs).
# Aims: CPU <= mpv's; GIF memory <= file + 64 MB over idle, the same for 50 and 500 frames;
# letters <= 0.25 x the full-frame puts.
# usage: bench/animation.sh   (after scripts/build release; SECONDS_EACH, default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/bin
work=$(mktemp -d)
each=${SECONDS_EACH:-10}
cleanup() {
  [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3<> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do display=$(head -n1 "$work/displayfd" 2>/dev/null || true); [[ -n "$display" ]] && break; sleep 0.1; done
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work
chmod 700 "$work"

echo "making the files..."
ffmpeg -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30 -t 20 -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/video.mp4"
"$bin/make_gif" "$work/g50.gif" 50
"$bin/make_gif" "$work/g500.gif" 500
"$bin/make_gif" "$work/tiny.gif" 2 16 16
# Two full frames shown 100 ms each: a full-frame put every 100 ms.
"$bin/make_gif" "$work/two.gif" 2 1920 1080 10

ticks=$(getconf CLK_TCK)
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# run NAME COMMAND...: CPU % of the player and of the X server over $each seconds after a
# 2-second start, and the player's peak resident memory (MB).
run() {
  local name=$1; shift
  "$@" </dev/null >/dev/null 2>"$work/$name.err" &
  local pid=$!
  sleep 2
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name: did not start: $(head -c 300 "$work/$name.err")"; return; fi
  local p0 x0 p1 x1 hwm
  p0=$(cpu_of "$pid"); x0=$(cpu_of "$xvfb")
  sleep "$each"
  p1=$(cpu_of "$pid"); x1=$(cpu_of "$xvfb")
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v p0="$p0" -v p1="$p1" -v x0="$x0" -v x1="$x1" -v t="$ticks" -v s="$each" -v m="$hwm" \
    'BEGIN { printf "%s %.2f %.2f %.1f\n", n, (p1 - p0) / t / s * 100, (x1 - x0) / t / s * 100, m / 1024 }' | tee -a "$work/results"
}

mpv_x11=(mpv --vo=x11 --hwdec=no --no-audio --loop=inf --no-border --geometry=1920x1080+0+0 --really-quiet --no-config)
echo "name player-cpu% xserver-cpu% peak-MB"
run ours-video "$bin/korvexctl" animate "$work/video.mp4"
run mpv-video "${mpv_x11[@]}" "$work/video.mp4"
run ffplay-video ffplay -loglevel quiet -an -loop 0 -noborder -x 1920 -y 1080 "$work/video.mp4"
run ours-idle "$bin/korvexctl" animate "$work/tiny.gif"
for n in 50 500; do
  run "ours-gif$n" "$bin/korvexctl" animate "$work/g$n.gif"
  run "mpv-gif$n" "${mpv_x11[@]}" "$work/g$n.gif"
  run "gifview-gif$n" gifview -a "$work/g$n.gif"
done
# Small figures: measured three times as long.
each=$((each * 3)) run ours-letters "$bin/korvexctl" animate --matrix
each=$((each * 3)) run ours-fullputs "$bin/korvexctl" animate "$work/two.gif"

python3 - "$work/results" "$work/g50.gif" "$work/g500.gif" <<'PY'
import os, sys
r = {}
for line in open(sys.argv[1]):
    n, p, x, m = line.split(); r[n] = (float(p), float(x), float(m))
def total(n): return r[n][0] + r[n][1] if n in r else float("nan")
print()
print("video 1080p30 CPU (player + X): ours %.1f %%, mpv %.1f %%, ffplay %.1f %%: ratio to mpv %.2f (aim <= 1)"
      % (total("ours-video"), total("mpv-video"), total("ffplay-video"), total("ours-video") / total("mpv-video")))
for n, f in (("50", sys.argv[2]), ("500", sys.argv[3])):
    size = os.path.getsize(f) / 2**20
    over = r["ours-gif" + n][2] - r["ours-idle"][2]
    print("gif %s frames (%.0f MB file): ours %.0f MB over idle (aim <= %.0f), peaks: ours %.0f, mpv %.0f, gifview %.0f MB; "
          "CPU ours %.1f %%, mpv %.1f %%, gifview %.1f %%"
          % (n, size, over, size + 64, r["ours-gif" + n][2], r.get("mpv-gif" + n, (0, 0, 0))[2], r.get("gifview-gif" + n, (0, 0, 0))[2],
             total("ours-gif" + n), total("mpv-gif" + n), total("gifview-gif" + n)))
print("letters: X-server CPU %.2f %% vs full-frame puts every 100 ms %.2f %%: ratio %.2f (aim <= 0.25); player + X %.2f %% vs %.2f %%: %.2f"
      % (r["ours-letters"][1], r["ours-fullputs"][1], r["ours-letters"][1] / max(r["ours-fullputs"][1], 0.01),
         total("ours-letters"), total("ours-fullputs"), total("ours-letters") / max(total("ours-fullputs"), 0.01)))
PY
