#!/usr/bin/env bash
# Cleaning a list of 200,000 image addresses (mixed case, a fifth of them repeated in another
# case): `korvexctl links sanitize` against `LC_ALL=C sort -f -u`, the plain sort and
# de-duplication it does besides its checks. hyperfine, same file, same run.
# usage: bench/links.sh   (after scripts/build release)
set -euo pipefail
cd "$(dirname "$0")/.."
ctl=$PWD/build/bin/korvexctl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
count=${COUNT:-200000}
python3 - "$work/links.txt" "$count" <<'PY'
import random, sys
random.seed(7)
out, n = sys.argv[1], int(sys.argv[2])
hosts = ["www.Example.com", "images.site.org", "cdn.Pictures.net", "HTTP://old.example"]
lines = []
for i in range(n):
    h = random.choice(hosts)
    path = "/gallery/%d/Photo_%06d.%s" % (random.randrange(500), random.randrange(10**6), random.choice(["jpg", "PNG", "gif"]))
    line = (h if h.startswith("HTTP") else random.choice(["https://", "http://", ""]) + h) + path
    lines.append(line)
for i in range(n // 5):
    lines[random.randrange(n)] = lines[random.randrange(n)].upper()
open(out, "w").write("\n".join(lines) + "\n")
PY
hyperfine --warmup 2 --runs ${RUNS:-10} --export-json "$work/r.json" \
  -n sanitize "$ctl links sanitize $work/links.txt > /dev/null 2>&1" \
  -n sort "LC_ALL=C sort -f -u $work/links.txt > /dev/null"
python3 - "$work/r.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] for x in json.load(open(sys.argv[1]))["results"]}
print("links sanitize %.1f ms, sort -f -u %.1f ms: ratio %.2f (aim <= 1.5)" % (r["sanitize"] * 1e3, r["sort"] * 1e3, r["sanitize"] / r["sort"]))
PY
