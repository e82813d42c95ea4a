"""Help while typing a formula: the completion list and signature help."""

from __future__ import annotations

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys


def labels(page):
    return page.texts("#completion li .label")


def chosen(page):
    return "".join(page.texts("#completion li.on .label"))


def active_parameter(page):
    return page.texts("#signature .param.active")


def test_choosing_sum_from_the_completion_list(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "4", "A2": "5"})
    page.go("A3")
    page.keys("=SU")
    page.wait(lambda: page.visible("completion") and "SUM" in labels(page), "SUM in the list")
    assert chosen(page) == "SUM"
    page.shot("completion")
    page.keys(Keys.ENTER)
    editor = page.driver.find_element(By.ID, "cell-editor")
    page.wait(lambda: editor.get_attribute("value") == "=SUM(", "SUM( inserted")
    assert not page.visible("completion")
    page.keys("A1:A2)", Keys.ENTER)
    page.wait_text("A3", "9")


def test_arrows_move_through_the_list(server, open_page):
    page = open_page(server)
    page.go("B1")
    page.keys("=s")
    page.wait(lambda: page.visible("completion") and len(labels(page)) > 1, "several items")
    items = labels(page)
    assert items == sorted(items) and chosen(page) == items[0]
    page.keys(Keys.ARROW_DOWN)
    page.wait(lambda: chosen(page) == items[1], "the second item chosen")
    page.keys(Keys.ENTER)
    editor = page.driver.find_element(By.ID, "cell-editor")
    page.wait(lambda: editor.get_attribute("value") == f"={items[1]}(", "the second item inserted")
    page.keys(Keys.ESCAPE)


def test_signature_help_after_sum_a1_comma(server, open_page):
    page = open_page(server)
    page.go("A3")
    page.keys("=SUM(A1,")
    page.wait(lambda: page.visible("signature"), "signature help")
    page.wait(lambda: active_parameter(page) == ["value, ..."], "the variadic parameter in bold")
    assert page.texts("#signature div")[0] == "SUM(value, ...)"
    weight = page.driver.execute_script(
        "return getComputedStyle(document.querySelector('#signature .param.active')).fontWeight")
    assert int(weight) >= 700
    page.shot("signature-help")

    page.keys(Keys.BACKSPACE * 7, "ROUND(1.25,")  # a fixed parameter: the second of ROUND
    page.wait(lambda: active_parameter(page) == ["decimals?"], "ROUND's decimals in bold")
    page.keys(")")
    page.wait(lambda: not page.visible("signature"), "no help once the call is closed")
    page.keys(Keys.ESCAPE)
