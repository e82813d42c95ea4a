"""Virtual scrolling: the grid reaches row 1,000,000 and column ZZZ, draws
only what is in view and reads only the visible cells."""

from __future__ import annotations

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys


def header_labels(page, kind):
    return page.texts(f"#{kind}-headers .head")


RECORD_VIEWS = """
    window.askedViews = [];
    const fetchBefore = window.fetch;
    window.fetch = (url, options) => {
        if (options && options.body) {
            const view = JSON.parse(options.body).view;
            if (view) window.askedViews.push(view);
        }
        return fetchBefore(url, options);
    };"""


def test_scrolling_to_row_one_million_and_column_zzz(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "top"})
    drawn = len(page.driver.find_elements(By.CSS_SELECTOR, ".cell"))
    assert drawn < 1000  # a screenful, not the sheet
    page.driver.execute_script(RECORD_VIEWS)

    page.chord(Keys.CONTROL, Keys.ARROW_DOWN)
    page.wait(lambda: "1000000" in header_labels(page, "row"), "row 1,000,000 in view")
    assert header_labels(page, "row")[-1] in ("1000000", "")  # nothing past the last row
    page.keys("bottom", Keys.ENTER)
    page.wait_text("A1000000", "bottom")

    page.chord(Keys.CONTROL, Keys.ARROW_RIGHT)
    page.wait(lambda: "ZZZ" in header_labels(page, "col"), "column ZZZ in view")
    page.keys("=A1000000&\"!\"", Keys.ENTER)
    page.wait_text("ZZZ1000000", "bottom!")
    page.shot("row-1000000")
    assert len(page.driver.find_elements(By.CSS_SELECTOR, ".cell")) == drawn

    # Every read asked for a screenful of cells at most, the last for the corner.
    views = page.driver.execute_script("return window.askedViews;")
    assert views and all((v["bottom"] - v["top"] + 1) * (v["right"] - v["left"] + 1) <= drawn for v in views)
    assert views[-1]["bottom"] == 999_999 and views[-1]["right"] == 18_277

    page.chord(Keys.CONTROL, Keys.HOME)
    page.wait_text("A1", "top")


def test_the_scrollbar_reaches_the_last_row(server, open_page):
    page = open_page(server)
    page.driver.execute_script(
        "const s = document.getElementById('scroller'); s.scrollTop = s.scrollHeight;")
    page.wait(lambda: "1000000" in header_labels(page, "row"), "row 1,000,000 after dragging to the end")
    page.driver.execute_script(
        "const s = document.getElementById('scroller'); s.scrollTop = s.scrollHeight / 2;")
    page.wait(lambda: any(label.startswith("5") and len(label) == 6 for label in header_labels(page, "row")),
              "the middle of the sheet (row 500,000 or so)")
