"""Typing into cells in a real browser: values, formulas, errors, typed
custom values of the date-time extension, the URL extension, the formula bar,
Delete, undo and redo, copy and paste, and a cycle that the page reports."""

from __future__ import annotations

from selenium.webdriver.common.by import By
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

    page.go("A1")  # an edit made in the formula bar
    page.driver.find_element(By.ID, "formula-bar").click()
    page.chord(Keys.CONTROL, "a")
    page.keys("4", Keys.ENTER)
    page.wait_text("A3", "15")


def test_a_spill_fills_its_area_and_is_outlined(server, open_page):
    page = open_page(server)
    page.enter_all({"B2": "=SEQUENCE(3,2)*10", "E2": "=SUM(B2#)"})
    page.wait_text("C4", "60")
    page.wait(lambda: [page.text(c) for c in ("B2", "C2", "B3", "C3", "B4")] == ["10", "20", "30", "40", "50"],
              "the spilled members")
    page.wait_text("E2", "210")
    page.wait(lambda: page.size('.spill[data-anchor="B2"]') == [2 * 120 + 1, 3 * 24 + 1], "the outline")
    page.go("C3")  # a spilled member: shown value, no raw text of its own
    page.wait(lambda: page.bar() == "40", "the formula bar to show the member's value")
    page.shot("spill")

    page.enter("C3", "x")  # blocking the area
    page.wait_text("B2", "#SPILL!")
    assert "k-e" in page.classes("B2")
    page.wait(lambda: page.size('.spill[data-anchor="B2"]') is None, "the outline to go")


def test_errors_are_styled_with_their_message_on_hover(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "=1/0", "A2": "=1+", "A3": '=URL_HOST("not a url")', "A4": "#N/A"})
    page.wait(lambda: "k-e" in page.classes("A3"), "the URL failure to show as an error")
    assert page.text("A1") == "#DIV/0!" and "k-e" in page.classes("A1")
    assert page.cell("A1").get_attribute("title") == "#DIV/0!"
    assert "k-e" in page.classes("A2")  # a formula that does not parse shows the parser's message
    assert page.cell("A2").get_attribute("title") == page.text("A2") != ""
    assert page.text("A3") == "#VALUE!"  # the code in the cell, the message on hover
    assert page.cell("A3").get_attribute("title").startswith("#VALUE! URL_HOST")
    assert "k-s" in page.classes("A4")  # a typed text is never an error, whatever it says
    page.go("A3")
    page.wait(lambda: page.bar().startswith("#VALUE! URL_HOST"), "the whole error text in the formula bar")
    page.shot("errors")


def test_date_time_and_url_extensions_are_on(server, open_page):
    page = open_page(server)
    page.enter_all({
        "A1": "2026-04-02T14:30",
        "A2": "=A1+B1",
        "B1": "5d",
        "C1": '=URL_HOST("https://example.org/a/b?x=1")',
    })
    page.wait_text("C1", "example.org")
    page.wait_text("A2", "2026-04-07 14:30:00")
    assert page.text("A1") == "2026-04-02 14:30:00"  # the type's display, not its data text
    assert "k-c" in page.classes("A1")
    assert page.cell("B1").get_attribute("title") == "jspan: P5D"
    assert page.text("B1") == "5d"


def test_delete_clears_undo_and_redo(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "1", "A2": "2", "A3": "=SUM(A1:A2)"})
    page.wait_text("A3", "3")
    page.go("A1")
    page.chord(Keys.SHIFT, Keys.ARROW_DOWN)
    page.keys(Keys.DELETE)
    page.wait_text("A3", "-0")  # SUM of nothing is negative zero
    assert page.text("A1") == "" and page.text("A2") == ""

    page.chord(Keys.CONTROL, "z")
    page.wait_text("A3", "3")
    assert page.text("A1") == "1"
    page.shot("undo")
    page.chord(Keys.CONTROL, "y")
    page.wait_text("A3", "-0")  # SUM of nothing is negative zero
    page.chord(Keys.CONTROL, "z")
    page.wait_text("A3", "3")
    page.driver.find_element(By.ID, "undo").click()  # the toolbar too: undoes the entry of A3
    page.wait_text("A3", "")
    page.driver.find_element(By.ID, "redo").click()
    page.wait_text("A3", "3")


def test_copy_and_paste_shift_relative_references(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "1", "A2": "2", "B1": "10", "B2": "=A2*B1"})
    page.wait_text("B2", "20")
    page.go("A2")
    page.chord(Keys.SHIFT, Keys.ARROW_RIGHT)
    page.chord(Keys.CONTROL, "c")
    page.go("A3")
    page.chord(Keys.CONTROL, "v")
    page.wait_text("B3", "40")  # =A3*B2: the clip's references moved one row down
    page.go("B3")
    page.keys(Keys.F2)
    page.wait(lambda: page.bar() == "=A3*B2", "the pasted formula")
    page.keys(Keys.ESCAPE)


def test_csv_text_from_the_system_clipboard(server, open_page):
    page = open_page(server)
    page.go("C2")
    page.driver.execute_script(
        "const data = new DataTransfer();"
        "data.setData('text/plain', arguments[0]);"
        "document.getElementById('scroller').dispatchEvent("
        "  new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));",
        'name,amount\n"Smith, J",12\nLee,=D3*2\n')
    page.wait_text("D4", "24")
    assert page.text("C3") == "Smith, J" and page.text("C2") == "name"


def test_a_cycle_is_reported_and_the_server_stays_up(server, open_page):
    page = open_page(server)
    page.enter_all({"A1": "=B1+1", "B1": "1"})
    page.wait_text("A1", "2")
    page.enter("B1", "=A1")
    toast = page.driver.find_element(By.ID, "toast")
    page.wait(lambda: page.visible("toast") and "#CIRCULAR!" in toast.text, "the cycle to be reported")
    assert toast.text == "#CIRCULAR! Cycle detected involving: A1, B1"
    page.wait_text("A1", "#CIRCULAR!")  # not the stale 2: the cells show the cycle
    assert "k-e" in page.classes("B1") and page.cell("B1").get_attribute("title") == toast.text
    page.shot("cycle")

    page.enter("B1", "5")  # mending the cycle recalculates everything again
    page.wait_text("A1", "6")
    assert server.running()


def test_a_small_budget_end_to_end(server, open_page):
    """The README's picture: texts, numbers, a total, a sorted spill, a date
    with a span added, a URL function, an error, and signature help open."""
    page = open_page(server)
    page.enter_all({
        "A1": "Item", "B1": "Amount", "A2": "Rent", "B2": "1200", "A3": "Food", "B3": "450.5",
        "A4": "Travel", "B4": "180", "A5": "Books", "B5": "65", "A6": "Total", "B6": "=SUM(B2:B5)",
        "D1": "Sorted", "D2": "=SORT(B2:B5)",
        "F1": "Due", "F2": "2026-04-02T09:00", "F3": "=F2+G3", "G3": "2w",
        "F5": '=URL_HOST("https://quilm.example/budget?y=2026")', "F6": "=B6/0",
    })
    page.wait_text("B6", "1895.5")
    page.wait_text("D5", "1200")
    page.wait_text("F3", "2026-04-16 09:00:00")
    assert page.text("F5") == "quilm.example" and page.text("F6") == "#DIV/0!"
    page.go("B10")
    page.keys("=ROUND(B6/4,")
    page.wait(lambda: page.texts("#signature .param.active") == ["decimals?"], "signature help")
    page.shot("budget")
    page.keys(Keys.ESCAPE)
