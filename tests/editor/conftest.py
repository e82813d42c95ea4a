"""Fixtures for the editor's tests: a server of its own per test and a real
browser (Debian's chromium and chromium-driver, driven by selenium).

Each server is `python -m quilm_grid.editor FILE --port 0` in a child process
with a fixed environment and a fresh temporary document; it binds a free port
and prints its address first, which the fixture reads. Browsers run headless
at a fixed window size and scale. Screenshots of the main states go to
build/editor-screens/ at the top of the repository.
"""

from __future__ import annotations

import os
import shutil
import signal
import subprocess
import sys
from collections.abc import Callable, Iterator
from pathlib import Path

import pytest

from editor_page import EditorPage

REPO = Path(__file__).resolve().parents[2]
SCREENS = REPO / "build" / "editor-screens"
START_SECONDS = 30


def child_environment(home: Path) -> dict[str, str]:
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": str(home),
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "TZ": "UTC",
        "PYTHONHASHSEED": "0",
        "PYTHONDONTWRITEBYTECODE": "1",
        "PYTHONUNBUFFERED": "1",
    }
    if "PYTHONPATH" in os.environ:  # a development build put on the path by hand
        env["PYTHONPATH"] = os.environ["PYTHONPATH"]
    return env


class EditorServer:
    def __init__(self, document: Path, home: Path) -> None:
        self.document = document
        self.home = home
        self.process: subprocess.Popen[str] | None = None
        self.url = ""

    def start(self) -> EditorServer:
        self.process = subprocess.Popen(
            [sys.executable, "-m", "quilm_grid.editor", str(self.document), "--port", "0"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True, env=child_environment(self.home), cwd=self.home)
        assert self.process.stdout is not None
        line = self.process.stdout.readline()  # the server's first line: its address
        if "http://" not in line:
            self.process.kill()
            _, errors = self.process.communicate(timeout=START_SECONDS)
            raise AssertionError(f"the editor did not start: {line!r} {errors}")
        self.url = line.split()[2]
        return self

    def stop(self) -> str:
        """Stops the server as a terminal would (SIGINT); gives back its
        standard error."""
        if self.process is None:
            return ""
        process, self.process = self.process, None
        if process.poll() is None:
            process.send_signal(signal.SIGINT)
        try:
            _, errors = process.communicate(timeout=START_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
            _, errors = process.communicate()
        return errors

    def running(self) -> bool:
        return self.process is not None and self.process.poll() is None


@pytest.fixture
def start_server(tmp_path: Path) -> Iterator[Callable[[Path], EditorServer]]:
    """Starts a server on a given document; all are stopped afterwards."""
    started: list[EditorServer] = []

    def start(document: Path) -> EditorServer:
        started.append(EditorServer(document, tmp_path).start())
        return started[-1]
    yield start
    for editor in started:
        editor.stop()


@pytest.fixture
def server(tmp_path: Path, start_server: Callable[[Path], EditorServer]) -> EditorServer:
    """A server on a new document."""
    return start_server(tmp_path / "sheet.quilm")


def _browser_paths() -> tuple[str, str]:
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    if not browser or not driver:
        pytest.fail("the editor's tests need Debian's chromium and chromium-driver: run `make setup`")
    return browser, driver


@pytest.fixture
def open_page(tmp_path: Path) -> Iterator:
    """Opens the editor at a server's address in a new headless browser."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    browser, driver_path = _browser_paths()
    drivers = []

    def open_page(editor: EditorServer) -> EditorPage:
        options = webdriver.ChromeOptions()
        options.binary_location = browser
        for argument in ("--headless=new", "--window-size=1280,800", "--force-device-scale-factor=1",
                         "--disable-gpu", "--disable-dev-shm-usage", "--lang=en-US",
                         "--no-first-run", "--disable-extensions", f"--user-data-dir={tmp_path / f'profile{len(drivers)}'}"):
            options.add_argument(argument)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # chromium refuses to run as root otherwise
        service = Service(executable_path=driver_path, env=child_environment(tmp_path))
        driver = webdriver.Chrome(options=options, service=service)
        drivers.append(driver)
        page = EditorPage(driver, editor.url, SCREENS)
        page.load()
        return page

    yield open_page
    for driver in drivers:
        driver.quit()
