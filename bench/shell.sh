#!/usr/bin/env bash
# The running program against its floor and its command-line twin, on a private Xvfb:
#  1. `korvex PLAYLIST` with "change wallpaper instantly": start to the root pixmap's change,
#     against `korvexctl next PLAYLIST` measured the same way (median of RUNS).
#  2. A second start that hands --next to the running program and exits: p95 of 50 runs,
#     against `korvexctl --version` (hyperfine).
#  3. Idle with 10,000 items, countdown on, in the tray (trayer): RSS and CPU over IDLE
#     seconds (default 600; 0 skips it) against a bare Qt program with a tray icon and a 1 s timer.
# usage: bench/shell.sh   (after scripts/build release)   RUNS=10 IDLE=600
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/bin
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP
mkdir -p "$work/run" "$work/pics" "$work/config/Korvex Wallpaper Changer"
chmod 700 "$work/run"
runs=${RUNS:-10}
idle=${IDLE:-600}
settings="$work/config/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset +extension RANDR -nolisten tcp 3>"$work/fd" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [[ -s "$work/fd" ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/fd")
trap 'kill $xvfb 2>/dev/null; sleep 0.5; rm -rf "$work"' EXIT

convert -size 600x400 plasma:fractal -resize 4000x3000! -quality 90 "$work/pics/photo0.jpg"
for i in 1 2 3; do cp "$work/pics/photo0.jpg" "$work/pics/photo$i.jpg"; convert "$work/pics/photo$i.jpg" -modulate 100,100,$((i * 40)) "$work/pics/photo$i.jpg"; done
"$bin/korvexctl" playlist create "$work/four.Korvex" "$work/pics" >/dev/null

source bench/root_change.sh

echo "== start to a changed desktop (ms, median of $runs)"
printf '[frmSettings]\nradChangeInstant=1\nradStartCntdwn=0\n' > "$settings"
for _ in $(seq "$runs"); do
  until_root_changes "$bin/korvex" "$work/four.Korvex"
  "$bin/korvex" --quit >/dev/null 2>&1 || true
  sleep 0.2
done | median | sed 's/^/korvex PLAYLIST: /'
for _ in $(seq "$runs"); do until_root_changes "$bin/korvexctl" next "$work/four.Korvex" --folder "$work/out"; done |
  median | sed 's/^/korvexctl next PLAYLIST: /'

echo "== a second start handing --next over (ms)"
printf '[frmSettings]\nradDontChange=1\n' > "$settings"
"$bin/korvex" "$work/four.Korvex" >/dev/null 2>&1 &
until "$bin/korvex" --show >/dev/null 2>&1; do sleep 0.1; done
hyperfine -N -w 3 -r 50 --export-json "$work/handover.json" "$bin/korvex --next" "$bin/korvex --show" \
  "$bin/korvexctl --version" >/dev/null
python3 - "$work/handover.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    t = sorted(r["times"])
    p95 = t[min(len(t) - 1, int(round(0.95 * len(t))) - 1)] * 1000
    print(f"{r['command'].split('/')[-1]}: median {t[len(t)//2]*1000:.1f}  p95 {p95:.1f}")
PY
"$bin/korvex" --quit >/dev/null 2>&1 || true

[[ $idle -gt 0 ]] || exit 0
echo "== idle in the tray for $idle s with 10,000 items, countdown on"
for i in $(seq 10000); do ln "$work/pics/photo$((i % 4)).jpg" "$work/pics/n$i.jpg"; done
"$bin/korvexctl" playlist create "$work/big.Korvex" "$work/pics" >/dev/null
printf '[frmSettings]\nradStartCntdwn=1\nchkStartMinim=1\n[frmTimer]\nspnHours=1\n' > "$settings"
trayer --SetDockType true >/dev/null 2>&1 &
tray=$!
sleep 1
"$bin/korvex" "$work/big.Korvex" >/dev/null 2>&1 &
korvex=$!
"$bin/bare_tray" >/dev/null 2>&1 &
bare=$!
until "$bin/korvex" --show >/dev/null 2>&1; do sleep 0.1; done
"$bin/korvex" --countdown on >/dev/null
cpu_ticks() { awk '{print $14 + $15}' /proc/$1/stat; }
sleep 5  # start-up work is not idling
k0=$(cpu_ticks $korvex) b0=$(cpu_ticks $bare)
sleep "$idle"
ticks=$(getconf CLK_TCK)
for p in korvex:$korvex:$k0 bare_tray:$bare:$b0; do
  IFS=: read -r name pid t0 <<<"$p"
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  cpu=$(awk -v t="$ticks" -v a="$t0" -v b="$(cpu_ticks $pid)" 'BEGIN {printf "%.2f", (b - a) / t}')
  echo "$name: RSS ${rss} KB, CPU while idle ${cpu} s"
done
"$bin/korvex" --quit >/dev/null 2>&1 || true
kill $bare $tray 2>/dev/null || true
