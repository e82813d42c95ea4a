"""One-shot `evaluate`: the display text of the top-left value or None, and
ValueError carrying the display text of a failure. The one-shot context has
no cells, names or custom functions and an extent of 1000 rows by 26 columns."""

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import quilm

RESULTS = [
    # formulas
    ("=1+2", "3"),
    ("=A1", None),
    ("=A1+1", "1"),
    ("=A1*2", None),
    ("=COUNT(A:A)", "0"),  # a thousand empty cells hold no number
    ("=sum(1,2)", "3"),
    ('="2"+"3"', "5"),
    ('="a"+1', "a1"),
    ('="a"&1', "a1"),
    ("=TRUE+1", "2"),
    ('=-"abc"', None),
    ("=-0", "-0"),
    ("=5%3", "2"),
    ("=-5%3", "-2"),
    ("=5%0", "NaN"),
    ('=1<"a"', "TRUE"),
    ('="B"<"a"', "TRUE"),
    ("={1;2;3}+{10,20}", "11"),
    ("={1,2}/0", "#DIV/0!"),  # an error element is data, returned as text
    ("=A1#", "#REF!"),
    ("=A1:A100000", None),
    ('="é"&"ß"', "éß"),
    # non-formula texts, classified like cell contents
    ("1e3", "1000"),
    ("-0.5", "-0.5"),
    (".5", "0.5"),
    ("true", "TRUE"),
    ("False", "FALSE"),
    ("", None),
    ("abc", "abc"),
    (" 1", " 1"),
    ("1,000", "1,000"),
    ("inf", "inf"),
    ("#DIV/0!", "#DIV/0!"),
]


@pytest.mark.parametrize("formula,expected", RESULTS, ids=[r[0] or "<empty>" for r in RESULTS])
def test_result(formula, expected):
    assert quilm.evaluate(formula) == expected


FAILURES = [
    ("=FOO", "#NAME?"),
    ("=NOSUCH(1)", "#NAME?"),
    ("=1/0", "#DIV/0!"),
    ("=1/0+1", "#DIV/0!"),
    ("={1,2}+{1,2,3}", "#VALUE! incompatible array shapes"),
    ("=A1:A100001", "#SIZE! range exceeds 100000 cells"),
]


@pytest.mark.parametrize("formula,message", FAILURES, ids=[f[0] for f in FAILURES])
def test_failure_raises_value_error_with_display_text(formula, message):
    with pytest.raises(ValueError) as info:
        quilm.evaluate(formula)
    assert type(info.value) is ValueError
    assert str(info.value) == message


@pytest.mark.parametrize("formula", ["=SUM(", "=1+", "=(1", "=)"])
def test_parse_error_raises_value_error(formula):
    with pytest.raises(ValueError) as info:
        quilm.evaluate(formula)
    assert str(info.value)


def test_lone_surrogate_raises_the_encoding_error():
    with pytest.raises(UnicodeEncodeError):
        quilm.evaluate("=\"\ud800\"")


FORMULA_ALPHABET = st.sampled_from(list("=+-*/^%&<>(){},;:#\"'.!$ 0123456789AaBZzéTRUEFALSUM") + ["SUM(", "A1", "1e"])


@settings(max_examples=300, deadline=None)
@given(st.one_of(st.text(), st.lists(FORMULA_ALPHABET, max_size=40).map(lambda parts: "=" + "".join(parts))))
def test_any_text_gives_a_result_or_value_error(text):
    try:
        result = quilm.evaluate(text)
    except ValueError as error:
        assert str(error)
    else:
        assert result is None or isinstance(result, str)


def test_deep_nesting_does_not_crash():
    for depth in (100, 10_000):
        text = "=" + "(" * depth + "1" + ")" * depth
        try:
            assert quilm.evaluate(text) == "1"
        except ValueError:
            pass  # refusing very deep nesting is fine; crashing is not
