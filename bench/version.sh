#!/usr/bin/env bash
# `korvexctl --version` against a Qt program that only makes its QCoreApplication and prints a
# line (bench/qt_floor), same run (hyperfine). Aim: at most 1.5 x the floor.
# usage: bench/version.sh   (after scripts/build release)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hyperfine -N --warmup 10 --runs ${RUNS:-300} --export-json "$work/r.json" \
  -n ours "build/bin/korvexctl --version" -n floor "build/bin/qt_floor"
python3 - "$work/r.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print("korvexctl --version %.2f ms, Qt floor %.2f ms: ratio %.2f (aim <= 1.5)" % (r["ours"] * 1e3, r["floor"] * 1e3, r["ours"] / r["floor"]))
PY
