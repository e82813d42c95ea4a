# Front door for building and testing quilm. See README.md.
SHELL := /bin/bash
VENV ?= .venv
PY := $(VENV)/bin/python
CMAKE := $(VENV)/bin/cmake
JOBS ?= $(shell nproc)
BUILD := build/dev
ASAN_BUILD := build/asan
CMAKE_FLAGS := -G Ninja -DCMAKE_MAKE_PROGRAM=$(abspath $(VENV))/bin/ninja -DPython_EXECUTABLE=$(abspath $(PY))

.PHONY: setup build test test-cpp test-asan test-python test-grid-types test-wheel test-layers test-editor install wheel demo editor bench bench-cpp fuzz soak clean

setup:
	@tools/setup.sh

build: setup
	$(CMAKE) -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build $(BUILD) -j $(JOBS)

test-cpp: build
	$(VENV)/bin/ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: setup
	$(CMAKE) -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQUILM_SANITIZE=ON
	$(CMAKE) --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 $(VENV)/bin/ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

install: setup
	$(PY) -m pip install -q --no-build-isolation .

test-python: install
	cd tests/python && ../../$(PY) -m pytest -q -p no:cacheprovider

# The portable wheel in dist/: scikit-build-core builds it in the same build
# tree as `install` (one per wheel tag), then auditwheel grafts in the shared
# libraries that are not part of every Linux system (ICU, abseil) and tags it.
wheel: setup
	rm -rf build/wheel-raw dist/quilm-*.whl
	$(PY) -m pip wheel -q --no-build-isolation --no-deps -w build/wheel-raw .
	PATH="$(abspath $(VENV))/bin:$$PATH" $(VENV)/bin/auditwheel repair -w dist build/wheel-raw/quilm-*.whl

test-wheel: wheel
	QUILM_WHEEL="$$(ls dist/quilm-*.whl)" $(PY) -m pytest -q -p no:cacheprovider tests/wheel

# The includes inside every folder of src/ run one way (no circles).
test-layers: setup
	$(PY) tools/check_layers.py

test: test-layers test-cpp test-asan test-python test-grid-types test-wheel test-editor

# The grid package is typed (inline hints, py.typed): mypy --strict over it.
test-grid-types: install
	$(PY) -m mypy --strict src/quilm_grid

# The browser editor on a document under build/ (python -m quilm_grid.editor FILE --port N).
EDITOR_FILE ?= build/editor/sheet.quilm
EDITOR_PORT ?= 8717
editor: install
	mkdir -p $(dir $(EDITOR_FILE))
	$(PY) -m quilm_grid.editor $(EDITOR_FILE) --port $(EDITOR_PORT)

# The editor in a real browser: headless chromium driven by selenium.
test-editor: install
	cd tests/editor && ../../$(PY) -m pytest -q -p no:cacheprovider

# The differential state machine of incremental against full recalculation,
# with many more and longer sequences than `make test` runs.
soak: install
	cd tests/python && QUILM_SOAK=1 ../../$(PY) -m pytest -q -p no:cacheprovider test_incremental_identity.py

demo: install
	$(PY) examples/demo.py

bench: install
	$(PY) -m pip install -q -r bench/peers/requirements.txt
	$(PY) bench/peers/run.py
	$(PY) bench/datetime_sheet.py
	$(PY) bench/datetime_format.py
	$(PY) bench/grid_structural.py
	$(PY) bench/grid_files.py
	$(PY) bench/editor_roundtrip.py

bench-cpp: setup
	$(CMAKE) -S . -B build/bench $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DQUILM_BUILD_BENCH=ON -DQUILM_BUILD_TESTS=OFF -DQUILM_BUILD_MODULE=OFF
	$(CMAKE) --build build/bench -j $(JOBS)
	for b in build/bench/bench/bench_*; do $$b; done

# Every libFuzzer target, each for FUZZ_RUNS executions (default 10 million),
# JOBS targets at a time; see tools/fuzz.sh.
fuzz: setup
	JOBS=$(JOBS) tools/fuzz.sh

clean:
	rm -rf build
