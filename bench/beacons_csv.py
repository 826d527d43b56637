#!/usr/bin/env python3
"""The yardstick for tapir1-decode: the beacons of a capture as CSV the way a
short script would do it. Splits the file on FEND, unescapes with
bytes.replace, unpacks the beacon with struct and prints one row per beacon.

    python3 bench/beacons_csv.py CAPTURE > beacons.csv
"""
import struct
import sys
from datetime import datetime, timezone

FEND, FESC, TFEND, TFESC = b"\xc0", b"\xdb", b"\xdc", b"\xdd"
SOURCE = bytes(c << 1 for c in b"TAPIR")
BEACON = struct.Struct("<30sIHHhBHH")  # message .. rejected commands, bytes 21 to 65
MODES = {0: "GROUND", 1: "SAFE", 2: "LEOP", 3: "NOMINAL"}


def main(path):
    out = sys.stdout
    out.write("frame,satellite_time,message,battery_voltage_v,battery_current_ma,temperature_c,"
              "mode,boot_counter,rejected_commands,dest_ssid,src_ssid,ctl,pid\n")
    with open(path, "rb") as capture:
        chunks = capture.read().split(FEND)
    count = 0
    for chunk in chunks:
        if len(chunk) < 66 or chunk[0] != 0 or chunk[8:13] != SOURCE:
            continue
        frame = chunk[1:].replace(FESC + TFEND, FEND).replace(FESC + TFESC, FESC)
        if len(frame) < 65:
            continue
        message, seconds, mv, ma, centi, mode, boots, rejected = BEACON.unpack_from(frame, 20)
        count += 1
        when = datetime.fromtimestamp(seconds, timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
        text = message.split(b"\0")[0].decode("latin-1").replace('"', '""')
        out.write(f'{count},{when},"{text}",{mv / 1000:.3f},{ma},{centi / 100:.2f},'
                  f'{MODES.get(mode, mode)},{boots},{rejected},'
                  f'{frame[6]:02X},{frame[13]:02X},{frame[14]:02X},{frame[15]:02X}\n')


if __name__ == "__main__":
    main(sys.argv[1])
