"""Two windows on one document stay in step, and what is typed is saved:
a reload and a restarted server find it."""

from __future__ import annotations

import time

from selenium.webdriver.common.keys import Keys


def test_a_second_window_receives_an_edit(server, open_page):
    first = open_page(server)
    second = open_page(server)
    first.enter_all({"A1": "5", "A2": "=A1*2"})
    second.wait_text("A2", "10")

    started = time.monotonic()
    second.enter("A1", "21")
    first.wait_text("A2", "42")
    elapsed = time.monotonic() - started
    first.shot("second-window")
    print(f"an edit reached the other window in {elapsed:.3f} s (typing included)")

    first.go("B1")  # structural edits and undo reach it too
    first.context_menu("row", "1")
    first.choose_menu("Insert row above")
    second.wait_text("A3", "42")
    first.chord(Keys.CONTROL, "z")
    second.wait_text("A2", "42")


def test_reload_finds_the_saved_state(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "7", "B1": "=A1*6", "C1": "2026-04-02"})
    page.wait_text("B1", "42")
    page.driver.refresh()
    page.wait(lambda: page.driver.execute_script("return document.body.dataset.ready === 'true'"),
              "the page to start again")
    page.wait_text("B1", "42")
    assert page.text("C1") == "2026-04-02"
    page.shot("after-reload")

    server.stop()  # the document on disk: a new server process opens it
    assert server.document.exists()
    server.start()
    page.load_from(server.url)
    page.wait_text("B1", "42")
    page.enter("A1", "8")
    page.wait_text("B1", "48")
    page.chord(Keys.CONTROL, "z")
    page.wait_text("B1", "42")
