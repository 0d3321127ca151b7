#!/usr/bin/env bash
# Trashing the data folder at uninstall: a folder of 50,000 thumbnails moved to the trash by
# our Trash (bench/trash_folder) against `gio trash` of an identical copy, same home, same run.
# usage: bench/trash.sh   (after scripts/build release)
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$PWD/build/bin/trash_folder
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work
mkdir -p "$HOME" "$XDG_DATA_HOME"
count=${COUNT:-50000}
mkdir -p "$work/src/Thumbs"
python3 -c "
import os, sys
d, n = sys.argv[1], int(sys.argv[2])
data = os.urandom(4096)
for i in range(n):
    open(os.path.join(d, 't%d.jpg' % i), 'wb').write(data)
" "$work/src/Thumbs" "$count"
prepare="rm -rf '$XDG_DATA_HOME/Trash' '$work/data'; cp -a '$work/src' '$work/data'"
hyperfine --warmup 1 --runs ${RUNS:-5} --export-json "$work/r.json" \
  --prepare "$prepare" -n ours "$tool '$work/data'" \
  --prepare "$prepare" -n gio "gio trash '$work/data'"
python3 - "$work/r.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print("trash %d-file folder: ours %.1f ms, gio trash %.1f ms: ratio %.2f (aim <= 1.2)" % (50000, r["ours"] * 1e3, r["gio"] * 1e3, r["ours"] / r["gio"]))
PY
