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


def editor_value(page):
    return page.driver.find_element(By.ID, "cell-editor").get_attribute("value")


def wait_list_for_text(page, what):
    """Until the list is open and answers the editor's text as it is now
    (a list of an earlier text takes no keys)."""
    page.wait(lambda: page.visible("completion") and
              page.driver.find_element(By.ID, "completion").get_attribute("data-text") == editor_value(page), what)


def test_choosing_sum_from_the_completion_list(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "4", "A2": "5"})
    page.go("A3")
    page.keys("=SU")
    wait_list_for_text(page, "the list for =SU")
    assert "SUM" in labels(page) and chosen(page) == "SUM"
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
    wait_list_for_text(page, "the list for =s")
    assert len(labels(page)) > 1
    items = labels(page)
    assert items == sorted(items) and chosen(page) == items[0]
    page.keys(Keys.ARROW_DOWN)
    page.wait(lambda: chosen(page) == items[1], "the second item chosen")
    page.keys(Keys.ENTER)
    editor = page.driver.find_element(By.ID, "cell-editor")
    page.wait(lambda: editor.get_attribute("value") == f"={items[1]}(", "the second item inserted")
    page.keys(Keys.ESCAPE)


def test_enter_commits_the_text_when_the_list_answers_an_earlier_one(server, open_page):
    # Typing on while the server works leaves the list of the earlier text on
    # screen; Enter commits what was typed instead of putting that list's
    # choice over a range of a text gone by ("=SUM(A1:A2)*B1" became
    # "=SUM(A1:A2)*BASE(1" when the list for "...*B" took the Enter).
    page = open_page(server)
    page.go("A1")
    page.keys("=SU")
    wait_list_for_text(page, "the list for =SU")
    page.driver.execute_script("document.getElementById('cell-editor').value = '=SUM(1,2)';")  # no answer yet
    page.keys(Keys.ENTER)
    page.wait_text("A1", "3")
    assert not page.visible("completion")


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
