"""The editor's page as the tests drive it: select a cell through the name
box, type into it as a person would, read what the grid draws, and wait for
conditions (never for fixed times)."""

from __future__ import annotations

from pathlib import Path
from typing import Any, Callable

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.remote.webdriver import WebDriver
from selenium.webdriver.remote.webelement import WebElement
from selenium.webdriver.support.ui import WebDriverWait

WAIT_SECONDS = 15


class EditorPage:
    def __init__(self, driver: WebDriver, url: str, screens: Path) -> None:
        self.driver = driver
        self.url = url
        self.screens = screens

    # -- waiting ---------------------------------------------------------

    def wait(self, condition: Callable[[], Any], what: str, seconds: float = WAIT_SECONDS) -> Any:
        return WebDriverWait(self.driver, seconds, poll_frequency=0.05).until(
            lambda _driver: condition(), message=f"waited for {what}")

    def load_from(self, url: str) -> None:
        self.url = url
        self.load()

    def load(self) -> None:
        self.driver.get(self.url)
        self.wait(lambda: self.driver.execute_script("return document.body.dataset.ready === 'true'"),
                  "the editor to start")

    # -- reading ---------------------------------------------------------

    def cell(self, cell_id: str) -> WebElement | None:
        found = self.driver.find_elements(By.CSS_SELECTOR, f'.cell[data-id="{cell_id}"]')
        return found[0] if found else None

    def text(self, cell_id: str) -> str | None:
        return self.driver.execute_script(
            "const c = document.querySelector(`.cell[data-id=\"${arguments[0]}\"]`);"
            "return c ? c.textContent : null;", cell_id)

    def wait_text(self, cell_id: str, expected: str, seconds: float = WAIT_SECONDS) -> None:
        self.wait(lambda: self.text(cell_id) == expected,
                  f"{cell_id} to show {expected!r} (it shows {self.text(cell_id)!r})", seconds)

    def texts(self, selector: str) -> list[str]:
        """The text of every element that matches, read at one moment (the
        page rebuilds lists and help as the user types)."""
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll(arguments[0]), e => e.textContent);", selector)

    def size(self, selector: str) -> list[float] | None:
        """[width, height] of the first element that matches, or None."""
        return self.driver.execute_script(
            "const e = document.querySelector(arguments[0]);"
            "if (!e) return null; const b = e.getBoundingClientRect(); return [b.width, b.height];", selector)

    def classes(self, cell_id: str) -> str:
        element = self.cell(cell_id)
        return element.get_attribute("class") if element else ""

    def bar(self) -> str:
        return self.driver.find_element(By.ID, "formula-bar").get_attribute("value")

    def visible(self, element_id: str) -> bool:
        return bool(self.driver.execute_script(
            "const e = document.getElementById(arguments[0]); return e && !e.hidden;", element_id))

    # -- acting ----------------------------------------------------------

    def keys(self, *keys: str) -> None:
        """Keys to whatever has the focus, as typed."""
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifier: str, key: str) -> None:
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def go(self, cell_id: str) -> None:
        box = self.driver.find_element(By.ID, "name-box")
        box.click()
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(cell_id, Keys.ENTER)
        self.wait(lambda: self.driver.execute_script(
            "return document.activeElement.id === 'scroller'") and box.get_attribute("value") == cell_id,
            f"{cell_id} to be the active cell")

    def enter(self, cell_id: str, text: str) -> None:
        """Types `text` into a cell and commits it with Enter."""
        self.go(cell_id)
        self.keys(text, Keys.ENTER)

    def enter_all(self, values: dict[str, str]) -> None:
        for cell_id, text in values.items():
            self.enter(cell_id, text)
        last_id, last = list(values.items())[-1]
        self.wait(lambda: self.text(last_id) not in (None, ""), f"{last_id} to be drawn")

    def header(self, kind: str, label: str) -> WebElement:
        return self.driver.find_element(By.XPATH, f'//div[contains(@class, "head {kind}") and text()="{label}"]')

    def context_menu(self, kind: str, label: str) -> list[str]:
        ActionChains(self.driver).context_click(self.header(kind, label)).perform()
        self.wait(lambda: self.visible("menu"), "the context menu")
        return [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, "#menu li")]

    def choose_menu(self, label: str) -> None:
        for li in self.driver.find_elements(By.CSS_SELECTOR, "#menu li"):
            if li.text == label:
                li.click()
                return
        raise AssertionError(f"no menu item {label!r}")

    def shot(self, name: str) -> Path:
        self.screens.mkdir(parents=True, exist_ok=True)
        path = self.screens / f"{name}.png"
        self.driver.save_screenshot(str(path))
        return path
