"""The portable wheel that `make wheel` leaves in dist/, installed into a fresh
virtual environment as a host would install it: it imports and computes
(ICU's data included), it needs no shared library from outside the wheel but
the C and C++ runtime, its stubs reach mypy, and its metadata is complete.

`make test-wheel` runs this file with QUILM_WHEEL naming the wheel."""

import json
import os
import pathlib
import re
import subprocess
import sys
import zipfile

import pytest

WHEEL = os.environ.get("QUILM_WHEEL", "")

pytestmark = pytest.mark.skipif(not WHEEL, reason="set QUILM_WHEEL to the wheel to check (make test-wheel does)")

# Libraries every Linux system provides; anything else must come from the wheel.
RUNTIME = re.compile(r"^(linux-vdso|ld-linux[-\w]*|libc|libm|libstdc\+\+|libgcc_s|libpthread|libdl|librt)\.so")

# A clean environment: nothing of the build machine's Python or loader setup.
CLEAN_ENV = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}


@pytest.fixture(scope="module")
def venv(tmp_path_factory):
    """A fresh virtual environment (no pip of its own) with only the wheel in it."""
    root = tmp_path_factory.mktemp("host") / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--without-pip", str(root)], check=True)
    python = root / "bin" / "python"
    subprocess.run(
        [sys.executable, "-m", "pip", "--python", str(python), "install", "-q", "--no-deps", "--no-index", WHEEL],
        check=True,
    )
    return root


def run_python(venv, code):
    done = subprocess.run(
        [str(venv / "bin" / "python"), "-c", code], env=CLEAN_ENV, capture_output=True, text=True, cwd=venv
    )
    assert done.returncode == 0, done.stderr
    return done.stdout


HOST = """
import json, quilm
sheet = quilm.Sheet()
sheet.register_url()
sheet.set_cells([("A1", '=URL_HOST("https://bücher.example/a")'), ("A2", '=UPPER("straße")'),
                 ("A3", "=SEQUENCE(2)*21")])
print(json.dumps({"file": quilm.__file__, "version": quilm.__version__,
                  "values": sheet.get_all(), "evaluate": quilm.evaluate("=1+2*3")}))
"""


def test_the_wheel_imports_and_computes_in_a_fresh_environment(venv):
    report = json.loads(run_python(venv, HOST))
    assert pathlib.Path(report["file"]).is_relative_to(venv)
    # IDNA and full case mapping need ICU and its data, both carried by the wheel.
    assert report["values"] == {"A1": "xn--bcher-kva.example", "A2": "STRASSE", "A3": "21", "A4": "42"}
    assert report["evaluate"] == "7"
    assert report["version"] == wheel_metadata()["Version"][0]


GRID_HOST = """
import json
from quilm_grid import Grid
grid = Grid()
grid.set_cells([("A1", "2"), ("B1", "=A1*21")])
grid.insert_cols(0)
opened = Grid.from_bytes(grid.to_bytes())
print(json.dumps({"raw": opened.raw_cells(), "value": opened.sheet.get("C1")}))
"""


def test_the_wheel_carries_the_grid_package_and_its_helper(venv):
    assert json.loads(run_python(venv, GRID_HOST)) == {"raw": {"B1": "2", "C1": "=B1*21"}, "value": "42"}
    with zipfile.ZipFile(WHEEL) as wheel:
        names = set(wheel.namelist())
    assert {"quilm_grid/__init__.py", "quilm_grid/py.typed", "quilm_grid/_native.pyi"} <= names
    assert any(re.fullmatch(r"quilm_grid/_native\.cpython-313-[\w-]+\.so", n) for n in names)


def test_the_module_needs_no_library_outside_the_wheel_but_the_runtime(venv):
    module = json.loads(run_python(venv, "import json, quilm; print(json.dumps(quilm.__file__))"))
    ldd = subprocess.run(["ldd", module], env=CLEAN_ENV, capture_output=True, text=True, check=True).stdout
    outside = []
    for line in ldd.splitlines():
        name, _, target = line.strip().partition(" => ")
        path = target.split(" (")[0].strip() if target else name.split(" (")[0]
        if "not found" in line:
            outside.append(line.strip())
        elif not RUNTIME.match(pathlib.Path(name).name) and not pathlib.Path(path).is_relative_to(venv):
            outside.append(line.strip())
    assert outside == [], ldd
    assert "quilm.libs/libicuuc" in ldd and "quilm.libs/libicudata" in ldd


def test_mypy_finds_the_stubs_of_the_installed_wheel(venv, tmp_path):
    host = tmp_path / "host.py"
    host.write_text('import quilm\nx: str = quilm.Sheet().get("A1")\n')
    checked = subprocess.run(
        [sys.executable, "-m", "mypy", "--cache-dir", str(tmp_path / "cache"),
         "--python-executable", str(venv / "bin" / "python"), str(host)],
        cwd=tmp_path, capture_output=True, text=True,
    )
    # The stubs say get returns str | None, so the assignment is an error; without
    # them mypy would report the module as untyped instead.
    assert 'Incompatible types in assignment (expression has type "str | None"' in checked.stdout, checked.stdout


def wheel_metadata():
    with zipfile.ZipFile(WHEEL) as wheel:
        name = next(n for n in wheel.namelist() if n.endswith(".dist-info/METADATA"))
        text = wheel.read(name).decode()
    fields = {}
    for line in text.split("\n\n", 1)[0].splitlines():
        key, _, value = line.partition(": ")
        fields.setdefault(key, []).append(value)
    return fields


def test_the_metadata_carries_license_classifiers_and_urls():
    meta = wheel_metadata()
    # quilm's own license, then those of the libraries the wheel bundles (ICU, abseil).
    assert meta["License-Expression"] == ["MIT AND Unicode-DFS-2016 AND ICU AND BSD-3-Clause AND NAIST-2003 AND Apache-2.0"]
    assert sorted(meta["License-File"]) == ["LICENSE", "licenses/ICU.txt", "licenses/abseil.txt"]
    # tzdata always; the browser editor's server only with the extra.
    assert sorted(meta["Requires-Dist"]) == ['starlette>=0.37; extra == "editor"', "tzdata", 'uvicorn>=0.29; extra == "editor"']
    assert meta["Provides-Extra"] == ["editor"]
    assert "Programming Language :: Python :: 3.13" in meta["Classifier"]
    assert "Typing :: Typed" in meta["Classifier"]
    assert {url.split(", ")[0] for url in meta["Project-URL"]} >= {"Homepage", "Repository", "Issues"}
    with zipfile.ZipFile(WHEEL) as wheel:
        names = wheel.namelist()
        license_text = next(wheel.read(n).decode() for n in names if n.endswith(".dist-info/licenses/LICENSE"))
    assert license_text.startswith("MIT License") and "Copyright (c) 2026 the quilm developers" in license_text
    with zipfile.ZipFile(WHEEL) as wheel:
        icu = next(wheel.read(n).decode() for n in names if n.endswith(".dist-info/licenses/licenses/ICU.txt"))
        abseil = next(wheel.read(n).decode() for n in names if n.endswith(".dist-info/licenses/licenses/abseil.txt"))
    assert icu.startswith("UNICODE, INC. LICENSE AGREEMENT") and "ICU License - ICU 1.8.1 to ICU 57.1" in icu
    assert "Apache License" in abseil and "Version 2.0, January 2004" in abseil
    assert any(n.startswith("quilm.libs/libicuuc") for n in names) and any("libabsl_" in n for n in names)
    assert {"quilm-stubs/__init__.pyi", "quilm-stubs/py.typed"} <= set(names)
    assert re.search(r"-manylinux_\d+_\d+_x86_64\.whl$", WHEEL), "auditwheel did not tag the wheel as portable"
