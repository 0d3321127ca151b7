#!/usr/bin/env bash
# The folder lock keeping up: 10,000 photos (16 KB each) copied with cp into a folder that
# `korvexctl lock` follows. Measured: from the start of the copy until the saved playlist
# lists all of them, against the cp alone into an unwatched folder. Same files, same run.
# usage: bench/lock.sh   (after scripts/build release)
set -euo pipefail
cd "$(dirname "$0")/.."
ctl=$PWD/build/bin/korvexctl
work=$(mktemp -d)
trap 'kill $lock 2>/dev/null || true; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
count=${COUNT:-10000}
runs=${RUNS:-3}

mkdir -p "$work/src"
head -c 16384 /dev/urandom > "$work/base.jpg"
for i in $(seq -w 1 "$count"); do cp "$work/base.jpg" "$work/src/p$i.jpg"; done
now() { date +%s%N; }

for run in $(seq 1 "$runs"); do
  rm -rf "$work/plain" "$work/locked" "$work/locked.Korvex"
  mkdir "$work/plain" "$work/locked"
  sync
  t0=$(now); cp "$work"/src/*.jpg "$work/plain/"; t1=$(now)
  cp_ms=$(( (t1 - t0) / 1000000 ))

  "$ctl" lock "$work/locked" "$work/locked.Korvex" > "$work/lock.out" 2>&1 &
  lock=$!
  until grep -q "Locked on" "$work/lock.out" 2>/dev/null; do sleep 0.05; done
  sync
  t0=$(now)
  cp "$work"/src/*.jpg "$work/locked/"
  until [ "$("$ctl" playlist info "$work/locked.Korvex" 2>/dev/null | sed -n 's/^Items: //p')" = "$count" ]; do sleep 0.02; done
  t1=$(now)
  lock_ms=$(( (t1 - t0) / 1000000 ))
  kill -TERM $lock; wait $lock || true
  echo "run $run: cp alone ${cp_ms} ms; cp into the locked folder until all are in the playlist ${lock_ms} ms;" \
       "ratio $(awk "BEGIN {printf \"%.2f\", $lock_ms / $cp_ms}") (aim <= 1.25)"
done
