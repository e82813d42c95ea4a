"""The six date-time cell types as a host meets them: literals typed into
cells, arithmetic and comparison in formulas, displays through "&", numbers
through the engine's fallback, try_parse, unreadable custom payloads and
registration. Values that functions will make (DAYS(1), TIMEZONE("UTC")) are
written here as literals or custom payloads.
"""

import datetime as pydt

import pytest

import quilm

pytestmark = pytest.mark.skipif(
    not hasattr(quilm.Sheet, "register_datetime"), reason="built without the date-time extension"
)

TYPES = ["jzoned", "jdatetime", "jdate", "jtime", "jspan", "jtimezone"]
NO_ANCHOR = "span has calendar units (years/months/weeks/days), which time has no anchor for"
YEAR_RANGE = "#VALUE! out of range: parameter 'year' is not in the required range of -9999..=9999"


def custom(tag, data):
    return {"type_tag": tag, "data": data}


@pytest.fixture
def dt():
    sheet = quilm.Sheet()
    sheet.register_datetime()
    return sheet


def typed(sheet, text):
    sheet.set_cells([("A1", text)])
    return sheet.get_typed("A1")


def compute(sheet, cells, formula):
    """Writes `cells` (A1, B1, ... in order) and the formula into Z1; its typed value."""
    sheet.set_cells([(f"{chr(ord('A') + i)}1", c) for i, c in enumerate(cells)] + [("Z1", formula)])
    return sheet.get_typed("Z1")


@pytest.mark.parametrize(
    "raw, expected",
    [
        ("2026-04-02", custom("jdate", "2026-04-02")),
        ("2026-4-2", "2026-4-2"),
        (" 2026-04-02", " 2026-04-02"),
        ("2026-02-29", "2026-02-29"),
        ("2024-02-29", custom("jdate", "2024-02-29")),
        ("12:30", custom("jtime", "12:30:00")),
        ("9:30", "9:30"),
        ("12:30:00,5", "12:30:00,5"),
        ("2026-04-02T14:30", custom("jdatetime", "2026-04-02T14:30:00")),
        ("2026-04-02 14:30", "2026-04-02 14:30"),
        ("2026-04-02T14:30:00-04:00[America/New_York]", custom("jzoned", "2026-04-02T14:30:00-04:00[America/New_York]")),
        ("2026-04-02T14:30:00-05:00[America/New_York]", "2026-04-02T14:30:00-05:00[America/New_York]"),
        ("2026-04-02T14:30:00+02:00", custom("jdatetime", "2026-04-02T14:30:00")),
        ("2026-04-02T14:30:00Z", "2026-04-02T14:30:00Z"),
        ("2026-04-02T18:30:00Z[America/New_York]", custom("jzoned", "2026-04-02T14:30:00-04:00[America/New_York]")),
        ("2026-04-02T09:00:00+00:00[+00:00]", custom("jzoned", "2026-04-02T09:00:00+00:00[UTC]")),
        ("5d", custom("jspan", "P5D")),
        ("3 hours", custom("jspan", "PT3H")),
        ("42", 42),
        ("2nd", "2nd"),
        ("-P1D", custom("jspan", "-P1D")),
        ("P0D", custom("jspan", "PT0S")),
        ("UTC", "UTC"),
        ("America/New_York", "America/New_York"),
        ("TRUE", True),
    ],
)
def test_literals(dt, raw, expected):
    assert typed(dt, raw) == expected


def test_literals_need_registration(sheet):
    assert typed(sheet, "2026-04-02") == "2026-04-02"


@pytest.mark.parametrize(
    "value, display",
    [
        ("2026-04-02T14:30", "2026-04-02 14:30:00"),
        ("2026-04-02T14:30:00-04:00[America/New_York]", "2026-04-02 14:30:00 EDT"),
        ("2026-07-02T14:30:00+02:00[Europe/Berlin]", "2026-07-02 14:30:00 CEST"),
        ("2026-04-02T18:30:00+00:00[UTC]", "2026-04-02 18:30:00 UTC"),
        ("2026-04-02T09:00:00+05:30[+05:30]", "2026-04-02 09:00:00 +05:30"),
        ("2026-04-02T09:00:00-08:00[-08:00]", "2026-04-02 09:00:00 -08"),
        ("5d", "5d"),
        ("-P1D", "1d ago"),
        ("P0D", "0s"),
        ("P1Y2M3DT4H5M6S", "1y 2mo 3d 4h 5m 6s"),
        ("PT1.5S", "1s 500ms"),
        ("2026-04-02", "2026-04-02"),
        ("12:30", "12:30:00"),
    ],
)
def test_display_is_the_text_view(dt, value, display):
    assert compute(dt, [value], '=A1&""') == display
    assert compute(dt, [value], "=LEN(A1)") == len(display)
    assert dt.get("A1") == dt.get_typed("A1")["data"]  # a cell shows its data text


def test_every_displayed_span_types_back_in(dt):
    for text in ["1y 2mo 3d 4h 5m 6s", "1s 500ms", "1d 2h ago", "0s", "2w", "1µs 1ns", "36h"]:
        data = typed(dt, text)["data"]
        assert compute(dt, [text], '=A1&""') == text
        assert typed(dt, compute(dt, [text], '=A1&""')) == custom("jspan", data)


@pytest.mark.parametrize(
    "value, number",
    [
        ("2026-04-02", 20545),
        ("1969-12-31", -1),
        ("12:00", 0.5),
        ("06:00", 0.25),
        ("1970-01-02T06:00", 1.25),
        ("1970-01-01T00:00:01.9+00:00[UTC]", 1),
        ("2026-04-02T14:30:00-04:00[America/New_York]", 1775154600),
    ],
)
def test_numbers_through_the_engine_fallback(dt, value, number):
    assert compute(dt, [value], "=A1*1") == number
    assert compute(dt, [value], "=SUM(A1)") == number


@pytest.mark.parametrize("text", ["1969-12-31T23:59:59.5+00:00[UTC]", "1969-12-31T23:59:58.999999999+00:00[UTC]",
                                  "1960-06-01T12:00:00.25-05:00[-05:00]", "1970-01-01T00:00:00.5+00:00[UTC]",
                                  "1970-01-01T00:00:00+00:00[UTC]", "1969-12-31T23:59:59+00:00[UTC]"])
def test_whole_unix_seconds_drop_the_fraction_toward_zero(dt, text):
    # The number and FORMAT's %s agree: whole seconds, truncated like int() of Python's timestamp.
    expected = int(pydt.datetime.fromisoformat(text.split("[")[0]).timestamp())
    assert compute(dt, [text], "=A1*1") == expected
    assert compute(dt, [text], '=FORMAT(A1,"%s")') == str(expected)


def test_spans_and_time_zones_have_no_number(dt):
    assert compute(dt, ["P1D"], "=SUM(A1)") == 0
    assert compute(dt, ["P1D"], "=A1/2") is None  # declined, and no number for the fallback


@pytest.mark.parametrize(
    "cells, formula, expected",
    [
        (["2026-04-02", "P1D"], "=A1+B1", custom("jdate", "2026-04-03")),
        (["2026-04-02", "P1D"], "=B1+A1", custom("jdate", "2026-04-03")),
        (["2026-04-02", "P1D"], "=A1-B1", custom("jdate", "2026-04-01")),
        (["2026-04-02"], "=A1+1", 20546),
        (["2026-03-31", "P1M"], "=A1+B1", custom("jdate", "2026-04-30")),
        (["2026-01-31", "P1M"], "=A1+B1", custom("jdate", "2026-02-28")),
        (["2024-02-29", "P1Y"], "=A1+B1", custom("jdate", "2025-02-28")),
        (["2026-04-02", "PT47H"], "=A1+B1", custom("jdate", "2026-04-03")),
        (["2026-04-02", "PT23H"], "=A1+B1", custom("jdate", "2026-04-02")),
        (["2026-04-02", "2026-03-30"], "=A1-B1", custom("jspan", "P3D")),
        (["2026-04-02", "2026-03-30"], '=(A1-B1)&""', "3d"),
        (["2026-04-02", "2026-04-02"], "=A1-B1", custom("jspan", "PT0S")),
        (["2026-01-31T23:00", "P1MT2H"], "=A1+B1", custom("jdatetime", "2026-03-01T01:00:00")),
        (["2026-04-02T12:00", "2026-04-01T09:30"], "=A1-B1", custom("jspan", "P1DT2H30M")),
        (["23:00", "PT2H"], "=A1+B1", custom("jtime", "01:00:00")),
        (["00:30", "PT1H"], "=A1-B1", custom("jtime", "23:30:00")),
        (["01:00", "P1D"], "=A1+B1", "#VALUE! jtime + jspan: " + NO_ANCHOR),
        (["01:00", "P1D"], "=B1+A1", "#VALUE! jtime + jspan: " + NO_ANCHOR),
        (["01:00", "P1D"], "=A1-B1", "#VALUE! jtime - jspan: " + NO_ANCHOR),
        (["17:30", "15:00"], "=A1-B1", custom("jspan", "PT2H30M")),
        (["14:00", "15:00"], "=A1-B1", custom("jspan", "-PT1H")),
        (["PT36H", "PT1H"], "=A1+B1", custom("jspan", "PT37H")),
        (["P1D", "PT36H"], "=A1+B1", custom("jspan", "P2DT12H")),
        (["P1M", "P30D"], "=A1+B1", custom("jspan", "P2M2D")),
        (["P1W", "P7D"], "=A1+B1", custom("jspan", "P2W")),
        (["P1M", "P1W"], "=A1+B1", custom("jspan", "P1M7D")),
        (["PT90M"], "=A1*2", custom("jspan", "PT180M")),
        (["P1D"], "=2*A1", custom("jspan", "P2D")),
        (["P1D"], "=A1*2.5", "#VALUE! span * value: scalar must be a whole number (fractional scaling not supported in v1)"),
        (["P1D"], "=A1*TRUE", custom("jspan", "P1D")),
        (["P1D"], '=A1*"3"', custom("jspan", "P3D")),
        (["P1D"], '=A1*"three"', "#VALUE! span * value: scalar must be a number"),
        (["P1D", "2026-04-02"], "=A1*B1", "#VALUE! span * value: scalar must be a number"),
        (["P1D", "1e300"], "=A1*B1",
         "#VALUE! out of range: parameter 'days' is not in the required range of -7304484..=7304484"),
        (["P1D"], "=A1*A1", None),
        (["9999-12-31", "P1D"], "=A1+B1", YEAR_RANGE),
        (["P1D", "2026-04-02"], "=A1-B1", None),
        (["2026-04-02", "P1D"], "=A1/B1", None),
        (["2026-04-02", "P1D"], "=A1&B1", "2026-04-021d"),
        (["2026-04-02", "2026-04-02T00:00"], "=A1-B1", 0),
    ],
)
def test_arithmetic(dt, cells, formula, expected):
    assert compute(dt, cells, formula) == expected


def test_zoned_arithmetic_across_a_daylight_saving_change(dt):
    start = "2026-03-07T12:00:00-05:00[America/New_York]"
    assert compute(dt, [start, "P1D"], "=A1+B1") == custom("jzoned", "2026-03-08T12:00:00-04:00[America/New_York]")
    assert compute(dt, [start, "PT24H"], "=A1+B1") == custom("jzoned", "2026-03-08T13:00:00-04:00[America/New_York]")
    # The second 01:30 of a fold keeps its instant without calendar units.
    second = "2026-11-01T01:30:00-05:00[America/New_York]"
    assert compute(dt, [second, "PT0S"], "=A1+B1") == custom("jzoned", second)
    assert compute(dt, [second, "2026-11-01T01:30:00-04:00[America/New_York]"], "=A1-B1") == custom("jspan", "PT1H")


@pytest.mark.parametrize(
    "cells, formula, expected",
    [
        (["P1D", "PT24H"], "=A1=B1", True),
        (["P1M", "P31D"], "=A1=B1", True),
        (["P1M", "P30D"], "=A1<B1", False),
        (["P1M", "P30D"], "=A1>B1", True),
        (["2026-04-02T14:30:00-04:00[America/New_York]", "2026-04-02T20:30:00+02:00[Europe/Berlin]"], "=A1=B1", True),
        (["2026-04-02T14:30:00-04:00[America/New_York]", "2026-04-02T20:30:00+02:00[Europe/Berlin]"], "=A1-B1",
         custom("jspan", "PT0S")),
        (["2026-04-02", "2026-04-03"], "=A1<B1", True),
        (["23:59:59.999999999", "00:00"], "=A1>B1", True),
        (["2026-04-02", "2026-04-02T00:00"], "=A1=B1", False),
        (["2026-04-02", "2026-04-02T00:00"], "=A1<B1", False),
        (["2026-04-02", "20545"], "=A1=B1", False),
    ],
)
def test_comparisons(dt, cells, formula, expected):
    assert compute(dt, cells, formula) == expected


def test_time_zones_compare_by_data_for_equality_only(dt):
    utc = {"kind": "custom", "type_tag": "jtimezone", "data": "UTC"}
    dt.set_cells_typed([("A1", utc), ("B1", utc), ("C1", {"kind": "custom", "type_tag": "jtimezone", "data": "+05:30"})])
    dt.set_cells([("D1", "=A1=B1"), ("E1", "=A1<>C1"), ("F1", "=A1<B1"), ("G1", "=A1-B1"), ("H1", '=A1&""')])
    assert [dt.get_typed(c) for c in ["D1", "E1", "F1", "G1", "H1"]] == [True, True, False, None, "UTC"]


def test_operators_broadcast_element_by_element(dt):
    dt.set_cells([("A1", "2026-01-31"), ("A2", "9999-12-31"), ("A3", "x"), ("B1", "P1M"), ("C1", "=A1:A3+B1")])
    assert dt.get_array_typed("C1") == [[custom("jdate", "2026-02-28")], [YEAR_RANGE], ["x1mo"]]


@pytest.mark.parametrize(
    "tag, data, display, binary_message",
    [
        ("jdate", "2026-02-30", "2026-02-30", "out of range: parameter 'day' is not in the required range of 1..=28"),
        ("jdate", "-000000-01-01", "-000000-01-01", "invalid date '-000000-01-01': the year -000000 is not allowed (write +000000)"),
        ("jdatetime", "2026-04-02T14:30Z", "2026-04-02T14:30Z", None),
        ("jzoned", "2026-04-02T14:30:00[Nowhere/City]", "2026-04-02T14:30:00[Nowhere/City]",
         "invalid zoned date-time '2026-04-02T14:30:00[Nowhere/City]': unknown time zone identifier 'Nowhere/City'"),
        ("jspan", "forever", "forever", None),
        ("jspan", "P19999Y", "P19999Y", "out of range: parameter 'years' is not in the required range of -19998..=19998"),
        ("jtime", "", "", "invalid time '': expected a two-digit hour at the end"),
    ],
)
def test_unreadable_payloads_show_their_data_and_fail_in_operations(dt, tag, data, display, binary_message):
    dt.set_cells_typed([("A1", {"kind": "custom", "type_tag": tag, "data": data})])
    dt.set_cells([("B1", "P1D"), ("C1", '=A1&""'), ("D1", "=A1+B1"), ("E1", "=A1=A1"), ("F1", "=SUM(A1)")])
    assert dt.get("A1") == data
    assert dt.get_typed("C1") == display
    added = dt.get_typed("D1")
    assert isinstance(added, str) and added.startswith("#VALUE! ")
    if binary_message:
        assert added == "#VALUE! " + binary_message
    assert dt.get_typed("E1") == added  # the same read failure
    assert dt.get_typed("F1") == 0


def test_huge_payloads_give_short_messages(dt):
    dt.set_cells_typed([("A1", {"kind": "custom", "type_tag": "jdate", "data": "2" * 1_000_000})])
    dt.set_cells([("B1", "P1D"), ("C1", "=A1+B1")])
    message = dt.get_typed("C1")
    assert message.startswith("#VALUE! invalid date '2222") and len(message) < 300


@pytest.mark.parametrize(
    "tag, raw, options, expected",
    [
        ("jdate", "4/2", "%d/%m", None),
        ("jdate", "04/02/2026", "%d/%m/%Y", "2026-02-04"),
        ("jdate", "2026-W14-4", "%G-W%V-%u", "2026-04-02"),
        ("jdate", "2026 092", "%Y %j", "2026-04-02"),
        ("jdate", "Thursday 2026-04-02", "%A %Y-%m-%d", "2026-04-02"),
        ("jdate", "Friday 2026-04-02", "%A %Y-%m-%d", None),
        ("jdate", "2026-04-02", "", "2026-04-02"),
        ("jtime", "2:30 pm", "%I:%M %p", "14:30:00"),
        ("jtime", "14", "%H", "14:00:00"),
        ("jtime", "30:00", "%M:%S", None),
        ("jtime", "12:30:00.25", "%H:%M:%S%.f", "12:30:00.25"),
        ("jdatetime", "02.04.2026", "%d.%m.%Y", "2026-04-02T00:00:00"),
        ("jdatetime", "02.04.2026 14:30", "%d.%m.%Y %H:%M", "2026-04-02T14:30:00"),
        ("jzoned", "2026-04-02 14:30 Europe/Berlin", "%Y-%m-%d %H:%M %Q", "2026-04-02T14:30:00+02:00[Europe/Berlin]"),
        ("jzoned", "2026-04-02 14:30 +0200 Europe/Berlin", "%Y-%m-%d %H:%M %z %Q", "2026-04-02T14:30:00+02:00[Europe/Berlin]"),
        ("jzoned", "2026-04-02 14:30 +0100 Europe/Berlin", "%Y-%m-%d %H:%M %z %Q", None),
        ("jzoned", "2026-04-02 14:30 +05:30", "%Y-%m-%d %H:%M %:z", "2026-04-02T14:30:00+05:30[+05:30]"),
        ("jzoned", "2026-04-02 14:30", "%Y-%m-%d %H:%M", None),
        ("jspan", "5d", "%d", "P5D"),
        ("jspan", "1 day 2 hours", "", "P1DT2H"),
        ("jtimezone", "UTC", "", None),
        ("jtimezone", "UTC", "%Q", None),
        ("nosuchtype", "x", "", None),
    ],
)
def test_try_parse(dt, tag, raw, options, expected):
    assert dt.try_parse(tag, raw, options) == (custom(tag, expected) if expected else None)


def test_try_parse_result_is_a_custom_payload(dt):
    value = dt.try_parse("jdate", "04/02/2026", "%d/%m/%Y")
    dt.set_cells_typed([("A1", {"kind": "custom", **value})])
    dt.set_cells([("B1", "P1D"), ("C1", "=A1+B1")])
    assert dt.get_typed("C1") == custom("jdate", "2026-02-05")


def test_registering_twice_fails_at_the_first_type(dt):
    before = dt.list_functions()
    with pytest.raises(ValueError, match=r"^custom type tag already registered: jzoned$"):
        dt.register_datetime()
    assert dt.list_functions() == before


def test_a_taken_tag_stops_registration_without_rollback(sheet):
    class Mine:
        type_tag = "jdate"

    sheet.register_type(Mine())
    with pytest.raises(ValueError, match=r"^custom type tag already registered: jdate$"):
        sheet.register_datetime()
    # jzoned and jdatetime stay registered; jtime never was.
    assert sheet.try_parse("jdatetime", "2026-04-02T14:30", "") == custom("jdatetime", "2026-04-02T14:30:00")
    assert sheet.try_parse("jtime", "12:30", "") is None


def test_a_taken_function_name_stops_after_the_types(sheet):
    sheet.register_function("Date", lambda args: 1)
    if not any(f["name"] == "DATE" for f in _registered_functions()):
        pytest.skip("the date-time functions are not in this build yet")
    with pytest.raises(ValueError, match=r"^custom function name collides with existing: DATE$"):
        sheet.register_datetime()
    assert sheet.try_parse("jtimezone", "x", "") is None
    assert sheet.try_parse("jdate", "2026-04-02", "") == custom("jdate", "2026-04-02")


def _registered_functions():
    sheet = quilm.Sheet()
    sheet.register_datetime()
    return sheet.list_functions()


def test_the_method_signature_and_documentation():
    method = quilm.Sheet.register_datetime
    assert method.__text_signature__ == "($self)"
    assert "52 functions" in method.__doc__
