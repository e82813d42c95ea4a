"""Typing into cells in a real browser: values, formulas, errors, typed
custom values, the formula bar, Delete, undo and redo, and copy and paste."""

from __future__ import annotations

from selenium.webdriver.common.keys import Keys


def test_values_and_a_formula_show_their_result(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "2", "A2": "3.5", "A3": "=A1*A2+1", "B1": "hello"})
    page.wait_text("A3", "8")
    assert page.text("A1") == "2" and page.text("B1") == "hello"
    assert "k-n" in page.classes("A3") and "k-s" in page.classes("B1")

    page.go("A3")  # the formula bar: the shown value, then the raw text while editing
    page.wait(lambda: page.bar() == "8", "the formula bar to show the value")
    page.keys(Keys.F2)
    page.wait(lambda: page.bar() == "=A1*A2+1", "the formula bar to show the formula")
    page.shot("values-and-formula")
    page.keys(Keys.ESCAPE)
