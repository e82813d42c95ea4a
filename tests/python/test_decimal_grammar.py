"""The decimal grammar against CPython's float(), through the module.

Every text generated here is in the grammar (sign, digits with an optional
point, optional exponent, or the words inf, infinity and nan), so CPython's
correctly rounded float() is an oracle for its value. The texts are built to
reach the hard places: thousands of digits, long runs of zeros on either side
of the point, exponents far beyond the double range in both directions, and
digits next to the largest finite double and the smallest subnormal, where
rounding decides between a number and overflow or underflow.

A host meets the grammar in three places, each checked: a cell text is
classified as a number only when it reads as a finite one (evaluate and
get_typed), a text operand of arithmetic is read by it (="…"*1), and a
formula's number literal (digits and a point only) is read by it too.
"""

import math
import random

from hypothesis import given, settings, strategies as st

import quilm

DIGITS = "0123456789"


@st.composite
def digit_run(draw):
    """Digits: empty, short, or thousands long, with optional zero padding."""
    length = draw(st.sampled_from([0, 1, 3, 17, 20, 40, 400, 800, 3000]))
    rng = random.Random(draw(st.integers(0, 2**32)))
    body = "".join(rng.choice(DIGITS) for _ in range(length))
    pad_left = "0" * draw(st.sampled_from([0, 0, 1, 330, 2000]))
    pad_right = "0" * draw(st.sampled_from([0, 0, 1, 330, 2000]))
    return pad_left + body + pad_right


# Digits next to the edges of the double range: the largest finite double,
# the halfway point to the next power, and the smallest subnormal and its
# half. With the exponents below they land on either side of each edge.
EDGES = [
    ("17976931348623157", 292),
    ("179769313486231580793728971405301", 276),
    ("4940656458412465441765687928682213723651", -363),
    ("24703282292062327208828439643411068618252990130716238221279", -382),
    ("22250738585072011", -324),
]


@st.composite
def edge_number(draw):
    digits, exponent = draw(st.sampled_from(EDGES))
    tail = draw(st.sampled_from(["", "0", "1", "9", "0" * 500 + "1", "4" * 20, "5", "49999999999999999999"]))
    cut = draw(st.integers(0, 3))
    mantissa = digits[: len(digits) - cut] + tail
    exponent += cut - len(tail) + draw(st.integers(-1, 1))
    return f"{mantissa}e{exponent}"


@st.composite
def exponent(draw):
    value = draw(st.one_of(st.integers(-400, 400), st.integers(-(10**40), 10**40), st.integers(-5000, 5000)))
    sign = "-" if value < 0 else draw(st.sampled_from(["", "+"]))
    zeros = "0" * draw(st.sampled_from([0, 0, 1, 30]))
    return draw(st.sampled_from("eE")) + sign + zeros + str(abs(value))


@st.composite
def decimal_text(draw):
    kind = draw(st.sampled_from(["plain", "plain", "plain", "edge", "word"]))
    sign = draw(st.sampled_from(["", "+", "-"]))
    if kind == "word":
        word = draw(st.sampled_from(["inf", "infinity", "nan"]))
        return sign + "".join(c.upper() if draw(st.booleans()) else c for c in word)
    if kind == "edge":
        return sign + draw(edge_number())
    whole = draw(digit_run())
    point = draw(st.booleans())
    fraction = draw(digit_run()) if point else ""
    if not whole and not fraction:
        whole = "0"
    text = sign + whole + ("." if point else "") + fraction
    if draw(st.booleans()):
        text += draw(exponent())
    return text


def same_number(got, expected):
    if math.isnan(expected):
        return math.isnan(got)
    return got == expected and math.copysign(1, got) == math.copysign(1, expected)


def same_typed(typed, expected):
    if isinstance(typed, int):  # whole numbers come back as int, which has no negative zero
        return typed == expected
    return same_number(typed, expected)


@settings(max_examples=400, deadline=None)
@given(decimal_text())
def test_decimal_grammar_matches_cpython_float(text):
    expected = float(text)
    finite = math.isfinite(expected)

    # Classification: a finite number, otherwise the text stays text.
    shown = quilm.evaluate(text)
    if finite:
        assert same_number(float(shown), expected), text[:80]
    else:
        assert shown == text

    sheet = quilm.Sheet()
    sheet.set_cells([("A1", text), ("B1", f'="{text}"*1')])
    typed = sheet.get_typed("A1")
    if finite:
        assert same_typed(typed, expected), text[:80]
    else:
        assert typed == text

    # Arithmetic reads the text, infinities and NaN included.
    assert same_typed(sheet.get_typed("B1"), expected), text[:80]

    # A formula's number literal is unsigned and has no exponent.
    body = text.lstrip("+-")
    if body[:1] in DIGITS + "." and "e" not in body.lower():
        assert same_number(float(quilm.evaluate("=" + body)), float(body)), text[:80]


def test_reproducers():
    zeros = "0" * 400
    assert quilm.evaluate("=0." + zeros + "1") == "0"
    assert quilm.evaluate("1" + zeros + "e-10") == "1" + zeros + "e-10"
    assert quilm.evaluate("0." + zeros + "1") == "0"
    sheet = quilm.Sheet()
    sheet.set_cells([("A1", "0." + zeros + "1"), ("A2", "1" + zeros + "e-10")])
    assert sheet.get_typed("A1") == 0
    assert sheet.get_typed("A2") == "1" + zeros + "e-10"
