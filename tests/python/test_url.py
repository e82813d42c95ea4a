"""The URL extension from Python: registration and the twelve functions."""

import pytest

import quilm

pytestmark = pytest.mark.skipif(not hasattr(quilm.Sheet, "register_url"), reason="built without the URL extension")

URL_FUNCTIONS = [
    "URL_SCHEME", "URL_HOST", "URL_PORT", "URL_PATH", "URL_PATH_SEGMENT", "URL_QUERY",
    "URL_FRAGMENT", "URL_PARAM", "URL_VALID", "URL_ENCODE", "URL_DECODE", "URL_JOIN",
]


@pytest.fixture
def url_sheet():
    sheet = quilm.Sheet()
    sheet.register_url()
    return sheet


def results(sheet, formulas):
    sheet.set_cells([(f"Z{i}", f) for i, f in enumerate(formulas, start=1)])
    return [sheet.get_typed(f"Z{i}") for i in range(1, len(formulas) + 1)]


def test_registration_order_and_second_registration():
    sheet = quilm.Sheet()
    sheet.register_url()
    names = [f["name"] for f in sheet.list_functions()]
    assert names[-12:] == URL_FUNCTIONS
    assert sheet.list_functions()[-1]["category"] == "Custom"
    with pytest.raises(ValueError, match="^custom function name collides with existing: URL_SCHEME$"):
        sheet.register_url()


def test_a_taken_name_stops_registration_without_rollback():
    sheet = quilm.Sheet()
    sheet.register_function("url_port", lambda args: 1)
    with pytest.raises(ValueError, match="^custom function name collides with existing: URL_PORT$"):
        sheet.register_url()
    names = [f["name"] for f in sheet.list_functions()]
    assert names[-3:] == ["url_port", "URL_SCHEME", "URL_HOST"]


@pytest.mark.parametrize(
    "formula, expected",
    [
        ('=URL_SCHEME("HTTPS://EXAMPLE.COM/x")', "https"),
        ('=URL_HOST("HTTPS://EXAMPLE.COM/x")', "example.com"),
        ('=URL_HOST("http://[::1]:81/")', "[::1]"),
        ('=URL_HOST("http://b\u00fccher.example/")', "xn--bcher-kva.example"),
        ('=url_port("http://example.com:8080/")', 8080),
        ('=URL_PORT("http://example.com:80/")', 0),
        ('=URL_PORT("http://example.com/")', 0),
        ('=URL_PATH("https://h/a/./b/../c%20d")', "/a/c%20d"),
        ('=URL_PATH("mailto:x@example.org")', "x@example.org"),
        ('=URL_PATH_SEGMENT("https://h/docs/a%20b", 2)', "a b"),
        ('=URL_PATH_SEGMENT("https://h/docs/a%20b", -1)', "a b"),
        ('=URL_PATH_SEGMENT("https://h/docs/a%20b", "2")', "a b"),
        ('=URL_PATH_SEGMENT("https://h/docs/a%20b", 3)', ""),
        ('=URL_PATH_SEGMENT("https://h/docs/a%20b", -3)', ""),
        ('=URL_PATH_SEGMENT("https://h/docs/", -1)', ""),
        ('=URL_PATH_SEGMENT("mailto:x@example.org", 1)', ""),
        ('=URL_QUERY("https://h/?a=1&b=2#f")', "a=1&b=2"),
        ('=URL_QUERY("https://h/?")', ""),
        ('=URL_FRAGMENT("https://h/#frag")', "frag"),
        ('=URL_PARAM("https://h/?a=1&a=2", "a")', "1"),
        ('=URL_PARAM("https://h/?q=two+words", "q")', "two words"),
        ('=URL_PARAM("https://h/?q=x", "Q")', ""),
        ('=URL_PARAM("https://h/?q=x", "missing")', ""),
        ('=URL_VALID("https://h/")', True),
        ('=URL_VALID("example.com")', False),
        ('=URL_ENCODE(" -a1\u00e9")', "%20%2Da1%C3%A9"),
        ('=URL_DECODE("a+b%20c%")', "a+b c%"),
        ('=URL_JOIN("https://h/a/b", "../c")', "https://h/c"),
        ('=URL_JOIN("https://h/a/b", "http://other/x")', "http://other/x"),
    ],
)
def test_functions(url_sheet, formula, expected):
    got = results(url_sheet, [formula])[0]
    assert got == expected and type(got) is type(expected)


@pytest.mark.parametrize(
    "formula, message",
    [
        ('=URL_HOST("a", "b")', "URL_HOST: expected 1 arg"),
        ('=URL_JOIN("https://h/")', "URL_JOIN: expected 2 args"),
        ("=URL_VALID(1)", "URL_VALID: arg #1 must be text"),
        ("=URL_HOST(Y99)", "URL_HOST: arg #1 must be text"),
        ('=URL_HOST("example.com")', "URL_HOST: invalid URL (relative URL without a base)"),
        ('=URL_HOST("http://a b/")', "URL_HOST: invalid URL (invalid domain character)"),
        ('=URL_PORT("http://h:99999/")', "URL_PORT: invalid URL (invalid port number)"),
        ('=URL_PATH_SEGMENT("https://h/a", 0)', "URL_PATH_SEGMENT: index must be a non-zero whole number"),
        ('=URL_PATH_SEGMENT("https://h/a", 1.5)', "URL_PATH_SEGMENT: index must be a non-zero whole number"),
        ('=URL_PATH_SEGMENT("https://h/a", "x")', "URL_PATH_SEGMENT: arg #2 must be a number"),
        ('=URL_PATH_SEGMENT("nope", "x")', "URL_PATH_SEGMENT: invalid URL (relative URL without a base)"),
        ('=URL_PATH_SEGMENT("https://h/%FF", 1)', "URL_PATH_SEGMENT: segment is not valid UTF-8"),
        ('=URL_PARAM("https://h/", 1)', "URL_PARAM: arg #2 must be text"),
        ('=URL_DECODE("%FF")', "URL_DECODE: result is not valid UTF-8"),
        ('=URL_JOIN("mailto:x", "y")', "URL_JOIN: relative URL with a cannot-be-a-base base"),
    ],
)
def test_failures_are_value_errors_with_messages(url_sheet, formula, message):
    assert results(url_sheet, [formula])[0] == "#VALUE! " + message


def test_ranges_count_as_separate_arguments(url_sheet):
    url_sheet.set_cells([("A1", "https://h/"), ("A2", "https://g/"), ("B1", "=URL_HOST(A1:A2)")])
    assert url_sheet.get("B1") == "#VALUE! URL_HOST: expected 1 arg"


def test_hostile_inputs_give_values_or_messages(url_sheet):
    long_url = "https://h/" + "a/" * 200_000
    dots = "https://h/" + "../" * 5000 + "x"
    labels = "https://" + "a." * 5000 + "com/"
    url_sheet.set_cells([("A1", long_url), ("A2", dots), ("A3", labels), ("A4", "\x00\x01 http://h/ \x1f")])
    url_sheet.set_cells([(f"B{i}", f"=URL_PATH(A{i})") for i in range(1, 5)])
    assert len(url_sheet.get("B1")) == len(long_url) - len("https://h")
    assert url_sheet.get("B2") == "/x"
    assert url_sheet.get("B4") == "/"
    assert url_sheet.get("B3") in ("/",) or url_sheet.get("B3").startswith("#VALUE! URL_PATH: invalid URL")
