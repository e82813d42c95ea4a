"""Inserting and deleting rows and columns from the headers' context menu."""

from __future__ import annotations

from selenium.webdriver.common.keys import Keys


def raw_text(page, cell_id):
    page.go(cell_id)
    page.keys(Keys.F2)
    page.wait(lambda: page.bar().startswith("="), f"{cell_id}'s formula")
    text = page.bar()
    page.keys(Keys.ESCAPE)
    return text


def test_inserting_a_row_above_a_formula_rewrites_its_reference(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "1", "A2": "2", "A3": "=SUM(A1:A2)*B1", "B1": "10"})
    page.wait_text("A3", "30")
    items = page.context_menu("row", "2")
    assert items == ["Insert row above", "Insert row below", "Delete row 2"]
    page.shot("row-menu")
    page.choose_menu("Insert row above")
    page.wait_text("A4", "30")
    assert page.text("A2") == "" and page.text("A3") == "2"
    assert raw_text(page, "A4") == "=SUM(A1:A3)*B1"

    page.context_menu("col", "A")
    page.choose_menu("Insert column left")
    page.wait_text("B4", "30")
    assert raw_text(page, "B4") == "=SUM(B1:B3)*C1"

    page.context_menu("row", "2")  # the row inserted above: deleting it moves the formula back
    page.choose_menu("Delete row 2")
    page.wait_text("B3", "30")
    assert raw_text(page, "B3") == "=SUM(B1:B2)*C1"

    page.chord(Keys.CONTROL, "z")
    page.wait_text("B4", "30")
    assert page.text("B2") == "" and page.text("B3") == "2"
