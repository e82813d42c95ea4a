"""Where the date-time extension finds the time-zone database: $TZDIR, then the
system directories, then the `tzdata` package, as Python's zoneinfo looks.

Each case runs a child interpreter in a private mount namespace (`unshare -m`)
where an empty directory is bind-mounted over the system's zoneinfo
directories, and over the tzdata package's data where the case hides that too;
the child sees only quilm's install directory. Skipped where unshare or mount
is not permitted.
"""

import importlib.util
import json
import os
import shutil
import subprocess
import sys

import pytest

import quilm

pytestmark = pytest.mark.skipif(
    not hasattr(quilm.Sheet, "register_datetime"), reason="built without the date-time extension"
)

SYSTEM_DIRECTORIES = ["/usr/share/zoneinfo", "/usr/lib/zoneinfo", "/usr/share/lib/zoneinfo", "/etc/zoneinfo"]
CHILD_ENV = {"PYTHONPATH": os.path.dirname(os.path.abspath(quilm.__file__)), "PATH": os.defpath, "LC_ALL": "C.UTF-8"}

HOST = r"""
import json, quilm
s = quilm.Sheet()
s.register_datetime()
s.set_cells([("A1", '=TIMEZONE("america/new_york")'),
             ("A2", "2026-04-02T14:30:00-04:00[America/New_York]"),
             ("A3", '=TZ_OFFSET_SECONDS(ZONED(DATETIME(2026,1,15,12,0,0),"Europe/Berlin"))'),
             ("A4", '=TIMEZONE("+05:30")')])
print(json.dumps({"A1": s.get("A1"), "A2": s.get_typed("A2"), "A3": s.get_typed("A3"), "A4": s.get("A4")}))
"""


def tzdata_directory():
    spec = importlib.util.find_spec("tzdata")
    if spec is None or not spec.submodule_search_locations:
        return None
    path = os.path.join(spec.submodule_search_locations[0], "zoneinfo")
    return path if os.path.isdir(path) else None


def mounts_permitted():
    if not shutil.which("unshare"):
        return False
    probe = subprocess.run(["unshare", "-m", "sh", "-c", "mount --bind / /mnt"], capture_output=True)
    return probe.returncode == 0


needs_namespaces = pytest.mark.skipif(not mounts_permitted(), reason="unshare -m with bind mounts is not permitted here")


def run_hidden(tmp_path, hide, tzdir=None):
    """HOST's results in a child that sees empty directories at `hide`."""
    empty = tmp_path / "empty"
    empty.mkdir(exist_ok=True)
    mounts = [f"mount --bind '{empty}' '{d}'" for d in hide if os.path.isdir(d)]
    script = " && ".join(["mount --make-rprivate /", *mounts, 'exec "$0" -c "$1"'])
    env = dict(CHILD_ENV, TZDIR=str(tzdir)) if tzdir else CHILD_ENV
    done = subprocess.run(["unshare", "-m", "sh", "-c", script, sys.executable, HOST], env=env,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout.strip().splitlines()[-1])


def found(result):
    """Whether the zones resolved: as spelled by the database, with their rules."""
    return result == {"A1": "America/New_York", "A3": 3600, "A4": "+05:30",
                      "A2": {"type_tag": "jzoned", "data": "2026-04-02T14:30:00-04:00[America/New_York]"}}


@needs_namespaces
def test_zones_resolve_from_the_tzdata_package_without_the_system_database(tmp_path):
    if not tzdata_directory():
        pytest.skip("the tzdata package is not installed")
    result = run_hidden(tmp_path, SYSTEM_DIRECTORIES)
    assert found(result), result


@needs_namespaces
def test_without_any_database_the_messages_say_so(tmp_path):
    package = tzdata_directory()
    result = run_hidden(tmp_path, SYSTEM_DIRECTORIES + ([package] if package else []))
    note = " (no time-zone database found: set TZDIR, or install the system's tzdata or the tzdata Python package)"
    assert result["A1"] == "#VALUE! TIMEZONE: unknown time zone identifier 'america/new_york'" + note
    assert result["A2"] == "2026-04-02T14:30:00-04:00[America/New_York]"  # no zone: the literal stays text
    assert result["A3"] == "#VALUE! ZONED: unknown time zone identifier 'Europe/Berlin'" + note
    assert result["A4"] == "+05:30"  # fixed offsets need no database


@needs_namespaces
def test_tzdir_comes_first_and_holds_the_only_names_that_reach_the_loader(tmp_path):
    # A database of our own with two zones (copied from the system's before it
    # is hidden); the package is hidden too, so only TZDIR can answer.
    source = next((d for d in SYSTEM_DIRECTORIES if os.path.isfile(os.path.join(d, "Europe", "Berlin"))), None)
    if source is None:
        pytest.skip("no system zoneinfo directory to copy from")
    own = tmp_path / "own"
    for name in ["America/New_York", "Europe/Berlin"]:
        (own / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(os.path.join(source, name), own / name)
    (own / "tzdata.zi").write_text("# version test\nZ America/New_York -4:56:2 - LMT 1883 N 18 12:3:58\n"
                                   "Z Europe/Berlin 0:53:28 - LMT 1893 Ap\n")
    package = tzdata_directory()
    result = run_hidden(tmp_path, SYSTEM_DIRECTORIES + ([package] if package else []), tzdir=own)
    assert found(result), result
