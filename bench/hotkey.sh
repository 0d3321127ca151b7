#!/usr/bin/env bash
# A global hot key against the command line, on a private Xvfb with the same playlist:
# the time from pressing Ctrl+Alt+N (xdotool) until the root pixmap changes, against
# `korvexctl next PLAYLIST` measured the same way (median of RUNS). Both include starting
# a small program (xdotool or korvexctl) and the same root-property polling. xdotool sends the
# key without its default 12 ms pacing between key events, which is the tool's, not ours.
# usage: bench/hotkey.sh   (after scripts/build release)   RUNS=15
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/bin
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP
mkdir -p "$work/run" "$work/pics" "$work/config/Korvex Wallpaper Changer"
chmod 700 "$work/run"
runs=${RUNS:-15}

Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset +extension RANDR -nolisten tcp 3>"$work/fd" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [[ -s "$work/fd" ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/fd")
trap '"$bin/korvex" --quit >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null; sleep 0.5; rm -rf "$work"' EXIT

convert -size 600x400 plasma:fractal -resize 4000x3000! -quality 90 "$work/pics/photo0.jpg"
for i in 1 2 3; do convert "$work/pics/photo0.jpg" -modulate 100,100,$((i * 40)) "$work/pics/photo$i.jpg"; done
"$bin/korvexctl" playlist create "$work/four.Korvex" "$work/pics" >/dev/null

source bench/root_change.sh

printf '[frmSettings]\nradDontChange=1\n' > "$work/config/Korvex Wallpaper Changer/Korvex Wallpaper Changer.ini"
"$bin/korvex" "$work/four.Korvex" >/dev/null 2>&1 &
until "$bin/korvex" --countdown off >/dev/null 2>&1; do sleep 0.1; done
sleep 1

echo "== key to a changed desktop (ms, median of $runs)"
hot=$(for _ in $(seq "$runs"); do until_root_changes xdotool key --delay 0 ctrl+alt+n; sleep 0.3; done | median)
cli=$(for _ in $(seq "$runs"); do until_root_changes "$bin/korvexctl" next "$work/four.Korvex" --folder "$work/out"; sleep 0.3; done | median)
echo "hot key Ctrl+Alt+N: $hot"
echo "korvexctl next PLAYLIST: $cli"
python3 -c "print(f'ratio: {$hot / $cli:.2f}')"
