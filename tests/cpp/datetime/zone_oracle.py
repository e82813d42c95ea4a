"""Writes the table that zone_oracle_test.cpp checks our zones against.

Python's zoneinfo is the oracle: an implementation of the zone rules that
nobody here wrote, reading the same zoneinfo files ($TZDIR, else
/usr/share/zoneinfo). Run at test-build time, so the table always matches
the machine's database.

Rows (tab-separated):
  I zone unix_seconds offset abbreviation dst    what a zone says at an instant
  L zone civil kind before after                 the offsets of a civil time
      kind: U unique, G gap (skipped), F fold (repeated); before/after are
      the offsets in force before and after the transition (PEP 495's fold=0
      and fold=1).
Instants: a few thousand random ones from 1700 to 2300 and some over the
years 1 to 9999 that Python reaches, plus one second before and at every
transition from 1850 to 2040. Civil times: random ones over the same years
and the wall times around every transition.
"""
import datetime as dt
import os
import random
import sys
import zoneinfo

ZONES = [
    "America/New_York", "Europe/Berlin", "Australia/Lord_Howe", "Pacific/Apia",
    "America/St_Johns", "Asia/Kolkata", "Asia/Kathmandu", "Europe/Dublin",
    "Africa/Casablanca", "Pacific/Chatham", "Antarctica/Troll", "America/Sao_Paulo",
    "Europe/London", "Africa/Monrovia", "Europe/Amsterdam", "Asia/Tokyo",
    "America/Los_Angeles", "Europe/Moscow",
]
UTC = dt.timezone.utc


def state(zone, t):
    x = dt.datetime.fromtimestamp(t, zone)
    return int(x.utcoffset().total_seconds()), x.tzname(), x.dst() != dt.timedelta(0)


def transitions(zone, start, stop, step=86400):
    """Instants at which the zone's (offset, abbreviation, dst) changes."""
    found = []
    prev = state(zone, start)
    t = start
    while t < stop:
        nxt = state(zone, t + step)
        if nxt != prev:
            lo, hi = t, t + step  # state(lo) == prev, state(hi) != prev
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if state(zone, mid) == prev:
                    lo = mid
                else:
                    hi = mid
            found.append(hi)
            prev = state(zone, hi)
        t += step
    return found


def local_row(name, zone, civil):
    a = civil.replace(tzinfo=zone, fold=0)
    b = civil.replace(tzinfo=zone, fold=1)
    before = int(a.utcoffset().total_seconds())
    after = int(b.utcoffset().total_seconds())
    if before == after:
        kind = "U"
    else:
        back = a.astimezone(UTC).astimezone(zone).replace(tzinfo=None, fold=0)
        kind = "F" if back == civil else "G"
    return f"L\t{name}\t{civil.isoformat()}\t{kind}\t{before}\t{after}"


def stamp(y, m=1, d=1):
    return int(dt.datetime(y, m, d, tzinfo=UTC).timestamp())


def main(out_path):
    tzdir = os.environ.get("TZDIR") or "/usr/share/zoneinfo"
    zoneinfo.reset_tzpath([tzdir])
    rng = random.Random(20260402)
    rows = []
    for name in ZONES:
        zone = zoneinfo.ZoneInfo(name)
        instants = [rng.randrange(stamp(1700), stamp(2300)) for _ in range(250)]
        instants += [rng.randrange(stamp(1, 1, 2), stamp(9999, 12, 30)) for _ in range(50)]
        civils = [dt.datetime.fromtimestamp(rng.randrange(stamp(1800), stamp(2200)), UTC).replace(tzinfo=None)
                  for _ in range(100)]
        civils += [dt.datetime.fromtimestamp(rng.randrange(stamp(1, 1, 2), stamp(9999, 12, 30)), UTC)
                   .replace(tzinfo=None) for _ in range(50)]
        for tr in transitions(zone, stamp(1850), stamp(2040)):
            instants += [tr - 1, tr]
            for off in {state(zone, tr - 1)[0], state(zone, tr)[0]}:
                wall = dt.datetime.fromtimestamp(tr + off, UTC).replace(tzinfo=None)
                civils += [wall - dt.timedelta(seconds=1), wall, wall + dt.timedelta(minutes=15)]
        for t in instants:
            off, abbr, dst = state(zone, t)
            rows.append(f"I\t{name}\t{t}\t{off}\t{abbr}\t{int(dst)}")
        rows += [local_row(name, zone, c) for c in civils]
    with open(out_path, "w") as f:
        f.write(f"# zoneinfo directory {tzdir}\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
