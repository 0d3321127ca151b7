# Shared by the whole-process benchmarks; source it after DISPLAY is set.

# Milliseconds from the start of the command until the root pixmap changes. Waits for the
# command to end, except for the running program itself (it stays).
until_root_changes() {
  python3 - "$@" <<'PY'
import os, subprocess, sys, time
def pixmap():
    return subprocess.run(["xprop", "-root", "_XROOTPMAP_ID"], capture_output=True, text=True).stdout
before = pixmap()
start = time.monotonic()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while pixmap() == before:
    if time.monotonic() - start > 60: sys.exit("no change")
    time.sleep(0.002)
print(round((time.monotonic() - start) * 1000))
if os.path.basename(sys.argv[1]) != "korvex":
    p.wait()
PY
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
