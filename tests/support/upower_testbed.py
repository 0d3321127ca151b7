#!/usr/bin/python3
"""A real upowerd on umockdev's pretend kernel devices: a mains adapter and one battery.

usage: upower_testbed.py --ac 0|1 --percent N
DBUS_SYSTEM_BUS_ADDRESS names the (private) bus upowerd joins. Prints "ready" once upowerd
is on the bus. Then reads commands from stdin, one a line, answering "ok":
  ac 0|1     unplug or plug the adapter (its "online" attribute and a change uevent)
  percent N  the battery's charge
Ends, taking upowerd with it, at end of input.
"""
import argparse
import os
import subprocess
import sys
import time

import gi

gi.require_version("UMockdev", "1.0")
from gi.repository import UMockdev  # noqa: E402

# The uevents come from this process: it runs under umockdev's preload like the daemon.
if "libumockdev-preload" not in os.environ.get("LD_PRELOAD", ""):
    os.execvp("umockdev-wrapper", ["umockdev-wrapper", sys.executable] + sys.argv)

ap = argparse.ArgumentParser()
ap.add_argument("--ac", type=int, default=0)
ap.add_argument("--percent", type=int, default=57)
args = ap.parse_args()

bed = UMockdev.Testbed.new()
ac = bed.add_device("power_supply", "AC", None, ["type", "Mains", "online", str(args.ac)], [])
full = 50000000
battery = bed.add_device(
    "power_supply", "BAT0", None,
    ["type", "Battery", "present", "1", "status", "Charging" if args.ac else "Discharging",
     "energy_full", str(full), "energy_full_design", str(full), "energy_now", str(full * args.percent // 100),
     "voltage_now", "12000000", "power_now", "10000000", "capacity", str(args.percent)],
    ["POWER_SUPPLY_ONLINE", "1"])

env = dict(os.environ)
env["UMOCKDEV_DIR"] = bed.get_root_dir()
daemon = subprocess.Popen(["/usr/libexec/upowerd", "--verbose"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

# Ready when the daemon answers on the bus.
for _ in range(200):
    probe = subprocess.run(["dbus-send", "--system", "--print-reply", "--dest=org.freedesktop.UPower", "/org/freedesktop/UPower",
                            "org.freedesktop.DBus.Properties.Get", "string:org.freedesktop.UPower", "string:OnBattery"],
                           capture_output=True)
    if probe.returncode == 0:
        break
    time.sleep(0.05)
else:
    daemon.kill()
    sys.exit("upowerd did not come up")
print("ready", flush=True)

try:
    for line in sys.stdin:
        words = line.split()
        if len(words) == 2 and words[0] == "ac":
            bed.set_attribute(ac, "online", words[1])
            bed.set_attribute(battery, "status", "Charging" if words[1] == "1" else "Discharging")
            bed.uevent(ac, "change")
            bed.uevent(battery, "change")
        elif len(words) == 2 and words[0] == "percent":
            bed.set_attribute(battery, "energy_now", str(full * int(words[1]) // 100))
            bed.set_attribute(battery, "capacity", words[1])
            bed.uevent(battery, "change")
        else:
            print("unknown: " + line.strip(), flush=True)
            continue
        print("ok", flush=True)
finally:
    daemon.terminate()
    daemon.wait(5)
