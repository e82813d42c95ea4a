"""The 52 date-time functions from Python, as a host sees them in cells.

One table of arity and argument failures across every function (function,
arguments, exact message), tables of results per family, the documented edge
cases, the clock functions against the system clock (and under TZ settings
in a subprocess), and a differential of the zone accessors against Python's
zoneinfo at random instants.
"""

import datetime as pydt
import functools
import json
import os
import random
import subprocess
import sys
import time
import zoneinfo

import pytest

import quilm

pytestmark = pytest.mark.skipif(
    not hasattr(quilm.Sheet, "register_datetime"), reason="built without the date-time extension"
)

FUNCTIONS = [
    "DATE", "TODAY", "PARSE_DATE", "YEARS", "MONTHS", "WEEKS", "DAYS", "HOURS", "MINUTES", "SECONDS",
    "SPAN", "PARSE_SPAN", "SPAN_TO_SECONDS", "SPAN_TO_DAYS", "TIME", "PARSE_TIME", "DATETIME",
    "PARSE_DATETIME", "TIMEZONE", "ZONED", "TO_ZONED", "PARSE_ZONED", "IN_TZ", "TO_UTC", "NOW", "UTCNOW",
    "YEAR", "MONTH", "DAY", "WEEKDAY", "DAYOFYEAR", "WEEKOFYEAR", "QUARTER", "IS_LEAP_YEAR", "HOUR",
    "MINUTE", "SECOND", "NANOSECOND", "TZ_NAME", "TZ_OFFSET_SECONDS", "IS_DST", "TO_DATE", "TO_TIME",
    "TO_DATETIME", "FORMAT", "ISO", "DAYS_BETWEEN", "HOURS_BETWEEN", "MINUTES_BETWEEN", "SECONDS_BETWEEN",
    "DATEADD", "DATESUB",
]

# Argument snippets used in the formulas below.
D = "DATE(2026,4,2)"
T = "TIME(14,30,0)"
DT = "DATETIME(2026,4,2,14,30,0)"
Z = 'ZONED(DATETIME(2026,4,2,14,30,0),"America/New_York")'
S = "DAYS(1)"
TZ = 'TIMEZONE("Europe/Paris")'
EMPTY = "Y99"  # a cell nobody writes
ERR = "Y98"  # holds #DIV/0!


def custom(tag, data):
    return {"type_tag": tag, "data": data}


@pytest.fixture(scope="module")
def sheet():
    s = quilm.Sheet()
    s.register_datetime()
    s.set_cells([(ERR, "=1/0")])
    return s


def results(sheet, formulas):
    """Typed results of the formulas, each in its own cell of column Z."""
    cells = [(f"Z{i}", f) for i, f in enumerate(formulas, start=1)]
    sheet.set_cells(cells)
    got = [sheet.get_typed(c) for c, _ in cells]
    sheet.set_cells([(c, "") for c, _ in cells])
    return got


def result(sheet, formula):
    return results(sheet, [formula])[0]


def test_registration_lists_the_52_functions_in_order(sheet):
    listed = [f for f in sheet.list_functions() if f["name"] in FUNCTIONS]
    assert [f["name"] for f in listed] == FUNCTIONS
    assert {f["category"] for f in listed} == {"Custom"}
    names = [f["name"] for f in sheet.list_functions()]
    assert names[-52:] == FUNCTIONS


def test_names_are_found_ignoring_ascii_case(sheet):
    assert result(sheet, "=year(date(2026,4,2))") == 2026
    assert result(sheet, "=Days_Between(Date(2026,1,1), dAtE(2026,3,1))") == 59


def test_a_taken_name_stops_registration_after_the_types():
    s = quilm.Sheet()
    s.register_function("Format", lambda args: 0)
    with pytest.raises(ValueError, match="^custom function name collides with existing: FORMAT$"):
        s.register_datetime()


def test_editor_help_treats_them_as_custom_functions(sheet):
    formula = "=dateadd(DATE(2026,4,2), "
    help_ = sheet.signature_help(formula, len(formula))
    assert help_["function"]["name"] == "DATEADD" and help_["function"]["category"] == "Custom"
    assert help_["active_param"] == 1 and help_["function"]["params"] == []
    assert quilm.signature_help(formula, len(formula)) is None
    assert [i["label"] for i in sheet.complete("=DATEA", 6)["items"]] == []


# (formula, exact message after "#VALUE! ") for every function: its arity
# message, then each argument check in the order the checks are made.
FAILURES = [
    # DATE: all three numbers are fetched before any is checked as a field.
    ("DATE(2026,4)", "DATE: expected 3 args (year, month, day)"),
    ("DATE(2026,4,2,1)", "DATE: expected 3 args (year, month, day)"),
    ('DATE("x",1,1)', "DATE: arg #1 must be a number"),
    (f"DATE({EMPTY},1,1)", "DATE: arg #1 must be a number"),
    (f"DATE({ERR},1,1)", "DATE: arg #1 must be a number"),
    (f"DATE({D},1,1)", "DATE: arg #1 must be a number"),
    ('DATE(2026,1.5,"x")', "DATE: arg #3 must be a number"),
    ("DATE(2026,1.5,1)", "DATE: month must be a whole number"),
    ('DATE("inf",1,1)', "DATE: year must be a whole number"),
    ('DATE("nan",1,1)', "DATE: year must be a whole number"),
    ("DATE(70000,1,1)", "DATE: year must be in -32768..=32767"),
    ("DATE(2026,128,1)", "DATE: month must be in -128..=127"),
    ("DATE(2026,1,-129)", "DATE: day must be in -128..=127"),
    ("DATE(2026,13,1)", "out of range: parameter 'month' is not in the required range of 1..=12"),
    ("DATE(10000,1,1)", "out of range: parameter 'year' is not in the required range of -9999..=9999"),
    # TIME and DATETIME: argument by argument, each checked before the next is fetched.
    ("TIME(1,2)", "TIME: expected 3 or 4 args (hour, minute, second, [nanos])"),
    ("TIME(1,2,3,4,5)", "TIME: expected 3 or 4 args (hour, minute, second, [nanos])"),
    ('TIME(1.5,"x",0)', "TIME: hour must be a whole number"),
    ('TIME(1,"x",0)', "TIME: arg #2 must be a number"),
    (f"TIME(1,2,3,{EMPTY})", "TIME: arg #4 must be a number"),
    ("TIME(1,2,3,10000000000)", "TIME: nanos must be in -2147483648..=2147483647"),
    ("TIME(300,0,0)", "TIME: hour must be in -128..=127"),
    ("DATETIME(2026,4,2,1,2)", "DATETIME: expected 6 or 7 args (year, month, day, hour, minute, second, [nanos])"),
    ('DATETIME(2026,4,2,1,2,"a")', "DATETIME: arg #6 must be a number"),
    ("DATETIME(2026,4,2,1,0.5,0)", "DATETIME: minute must be a whole number"),
    ("DATETIME(2026,13,2,25,0,0)", "out of range: parameter 'month' is not in the required range of 1..=12"),
    # SPAN and the unit functions.
    ("SPAN(0,0,0,0,0,0)", "SPAN: expected 7 args (years, months, weeks, days, hours, minutes, seconds)"),
    ('SPAN(0,0,0,0,0,0,"x")', "SPAN: arg #7 must be a number"),
    ("SPAN(0,0,0,1.5,0,0,0)", "SPAN: days must be a whole number"),
    ('SPAN(0,0,0,0,0,"-inf",0)', "SPAN: minutes must be a whole number"),
    ("SPAN(20000,0,0,0,0,0,0)", "out of range: parameter 'years' is not in the required range of -19998..=19998"),
    ("YEARS()", "YEARS: expected 1 arg"),
    ("MONTHS(1,2)", "MONTHS: expected 1 arg"),
    ("WEEKS(TRUE, FALSE)", "WEEKS: expected 1 arg"),
    ('DAYS("x")', "DAYS: arg #1 must be a number"),
    (f"DAYS({S})", "DAYS: arg #1 must be a number"),
    ("DAYS(1.5)", "DAYS: arg must be a whole number"),
    ('HOURS("nan")', "HOURS: arg must be a whole number"),
    (f"MINUTES({ERR})", "MINUTES: arg #1 must be a number"),
    ('SECONDS("1e300")', "out of range: parameter 'seconds' is not in the required range of -631107417600..=631107417600"),
    ("DAYS(-7304485)", "out of range: parameter 'days' is not in the required range of -7304484..=7304484"),
    # The clock.
    ("NOW(1)", "NOW: expected no args"),
    ("TODAY(1)", "TODAY: expected no args"),
    (f"UTCNOW({EMPTY})", "UTCNOW: expected no args"),
    # Zones and conversions.
    ("TIMEZONE()", "TIMEZONE: expected 1 string arg"),
    ("TIMEZONE(5)", "TIMEZONE: arg must be a string"),
    (f"TIMEZONE({TZ})", "TIMEZONE: arg must be a string"),
    ('TIMEZONE("+26:00")', "TIMEZONE: unknown time zone identifier '+26:00'"),
    ('TIMEZONE("+25:60")', "TIMEZONE: unknown time zone identifier '+25:60'"),
    ('TIMEZONE("Mars/Olympus")', "TIMEZONE: unknown time zone identifier 'Mars/Olympus'"),
    (f"ZONED({DT})", "ZONED: expected 2 or 3 args (datetime, tz, [disambiguation])"),
    (f'TO_ZONED({DT},"UTC","later",1)', "ZONED: expected 2 or 3 args (datetime, tz, [disambiguation])"),
    (f'ZONED({D},"UTC")', "ZONED: arg #1 must be a jdatetime value"),
    (f'TO_ZONED({D},"UTC")', "ZONED: arg #1 must be a jdatetime value"),
    ('ZONED("2026-04-02T00:00:00","UTC")', "ZONED: arg #1 must be a jdatetime value"),
    (f"ZONED({DT},5)", "ZONED: arg #2 must be a jtimezone value or a string"),
    (f"ZONED({DT},{D})", "ZONED: arg #2 must be a jtimezone value or a string"),
    (f'ZONED({DT},"Nowhere/X")', "ZONED: unknown time zone identifier 'Nowhere/X'"),
    (f'ZONED({DT},"UTC",1)', "ZONED: disambiguation must be a string or omitted"),
    (f'ZONED({DT},"UTC",TRUE)', "ZONED: disambiguation must be a string or omitted"),
    (f'ZONED({DT},"UTC","Soon")', "ZONED: disambiguation must be 'compatible', 'earlier', 'later', or 'reject' (got soon)"),
    (f'TO_ZONED({DT},"UTC"," later")', "ZONED: disambiguation must be 'compatible', 'earlier', 'later', or 'reject' (got  later)"),
    (f"IN_TZ({Z})", "IN_TZ: expected 2 args (zoned, tz)"),
    (f'IN_TZ({DT},"UTC")', "IN_TZ: arg #1 must be a jzoned value"),
    (f"IN_TZ({Z},TRUE)", "IN_TZ: arg #2 must be a jtimezone value or a string"),
    (f'IN_TZ({Z},"+25:60")', "IN_TZ: unknown time zone identifier '+25:60'"),
    ("TO_UTC()", "TO_UTC: expected 1 jzoned arg"),
    (f"TO_UTC({D})", "TO_UTC: arg #1 must be a jzoned value"),
    ("TO_DATE()", "TO_DATE: expected 1 arg(s), got 0"),
    (f"TO_DATE({D},{D})", "TO_DATE: expected 1 arg(s), got 2"),
    (f"TO_DATE({T})", "TO_DATE: arg #1 must be a jdate, jdatetime, or jzoned value (got jtime)"),
    ("TO_TIME(12)", "TO_TIME: arg #1 must be a jtime, jdatetime, or jzoned value"),
    (f"TO_TIME({D})", "TO_TIME: arg #1 must be a jtime, jdatetime, or jzoned value (got jdate)"),
    ("TO_DATETIME()", "TO_DATETIME: expected 1 or 2 args (date_like, [time])"),
    (f'TO_DATETIME({T},"x")', "TO_DATETIME: arg #1 must be a jdate, jdatetime, or jzoned value (got jtime)"),
    (f"TO_DATETIME({D},{D})", "TO_DATETIME: arg #2 must be a jtime value or omitted"),
    (f'TO_DATETIME({D},"09:00")', "TO_DATETIME: arg #2 must be a jtime value or omitted"),
    # Parsing.
    ("PARSE_DATE()", "PARSE_DATE: expected 1 or 2 string args (value, [fmt])"),
    ('PARSE_TIME("a","b","c")', "PARSE_TIME: expected 1 or 2 string args (value, [fmt])"),
    ("PARSE_DATE(20260402)", "PARSE_DATE: arg #1 must be a string"),
    (f"PARSE_DATETIME({DT})", "PARSE_DATETIME: arg #1 must be a string"),
    ('PARSE_DATE("2026-04-02", 5)', "PARSE_DATE: arg #2 (fmt) must be a string or omitted"),
    (f'PARSE_ZONED(5, "%Y")', "PARSE_ZONED: arg #1 must be a string"),
    ("PARSE_SPAN()", "PARSE_SPAN: expected 1 string arg"),
    ("PARSE_SPAN(5)", "PARSE_SPAN: arg must be a string"),
    # Span measures.
    ("SPAN_TO_DAYS()", "SPAN_TO_DAYS: expected 1 or 2 args (span, [relative jdate])"),
    (f"SPAN_TO_SECONDS({S},{D},{D})", "SPAN_TO_SECONDS: expected 1 or 2 args (span, [relative jdate])"),
    (f"SPAN_TO_DAYS({D})", "SPAN_TO_DAYS: arg #1 must be a jspan value"),
    ('SPAN_TO_SECONDS("P1D")', "SPAN_TO_SECONDS: arg #1 must be a jspan value"),
    (f"SPAN_TO_DAYS({S},{DT})", "SPAN_TO_DAYS: arg #2 must be a jdate value or omitted"),
    (f"SPAN_TO_SECONDS({S},1)", "SPAN_TO_SECONDS: arg #2 must be a jdate value or omitted"),
    # Accessors.
    ("YEAR()", "YEAR: expected 1 arg(s), got 0"),
    ('YEAR("2026-04-02")', "YEAR: arg #1 must be a jdate, jdatetime, or jzoned value"),
    (f"YEAR({T})", "YEAR: arg #1 must be a jdate, jdatetime, or jzoned value (got jtime)"),
    (f"MONTH({S})", "MONTH: arg #1 must be a jdate, jdatetime, or jzoned value (got jspan)"),
    (f"DAY({TZ})", "DAY: arg #1 must be a jdate, jdatetime, or jzoned value (got jtimezone)"),
    (f"DAYOFYEAR({EMPTY})", "DAYOFYEAR: arg #1 must be a jdate, jdatetime, or jzoned value"),
    (f"WEEKOFYEAR({ERR})", "WEEKOFYEAR: arg #1 must be a jdate, jdatetime, or jzoned value"),
    ("QUARTER(TRUE)", "QUARTER: arg #1 must be a jdate, jdatetime, or jzoned value"),
    (f"IS_LEAP_YEAR({D},{D})", "IS_LEAP_YEAR: expected 1 arg(s), got 2"),
    (f"HOUR({D})", "HOUR: arg #1 must be a jtime, jdatetime, or jzoned value (got jdate)"),
    ("MINUTE(0.5)", "MINUTE: arg #1 must be a jtime, jdatetime, or jzoned value"),
    (f"SECOND({S})", "SECOND: arg #1 must be a jtime, jdatetime, or jzoned value (got jspan)"),
    ("NANOSECOND()", "NANOSECOND: expected 1 arg(s), got 0"),
    (f"TZ_NAME({DT})", "TZ_NAME: arg #1 must be a jzoned value"),
    (f"TZ_OFFSET_SECONDS({TZ})", "TZ_OFFSET_SECONDS: arg #1 must be a jzoned value"),
    ("IS_DST()", "IS_DST: expected 1 arg(s), got 0"),
    ("WEEKDAY()", "WEEKDAY: expected 1 or 2 args (date, [iso=true])"),
    (f"WEEKDAY({D},TRUE,TRUE)", "WEEKDAY: expected 1 or 2 args (date, [iso=true])"),
    (f'WEEKDAY({D},"no")', "WEEKDAY: iso arg must be a boolean"),
    (f'WEEKDAY({D},"TRUE")', "WEEKDAY: iso arg must be a boolean"),
    (f"WEEKDAY({D},{ERR})", "WEEKDAY: iso arg must be a boolean"),
    (f"WEEKDAY({D},{S})", "WEEKDAY: iso arg must be a boolean"),
    (f'WEEKDAY({T},"no")', "WEEKDAY: arg #1 must be a jdate, jdatetime, or jzoned value (got jtime)"),
    # Formatting.
    ("ISO()", "ISO: expected 1 arg(s), got 0"),
    ("ISO(5)", "ISO: arg #1 must be a jdate, jtime, jdatetime, jzoned, or jspan value"),
    ('ISO("P1D")', "ISO: arg #1 must be a jdate, jtime, jdatetime, jzoned, or jspan value"),
    (f"FORMAT({D})", "FORMAT: expected 2 arg(s), got 1"),
    (f"FORMAT({D},5)", "FORMAT: arg #2 (fmt) must be a string"),
    ("FORMAT(5,5)", "FORMAT: arg #2 (fmt) must be a string"),
    ('FORMAT(5,"%d")', "FORMAT: arg #1 must be a jdate, jtime, jdatetime, or jzoned value"),
    (f'FORMAT({S},"%d")',
     "FORMAT: arg #1 must be a date/time/datetime/zoned (format_custom_value: unsupported type jspan "
     "(need jdate, jtime, jdatetime, or jzoned))"),
    (f'FORMAT({TZ},"%d")',
     "FORMAT: arg #1 must be a date/time/datetime/zoned (format_custom_value: unsupported type jtimezone "
     "(need jdate, jtime, jdatetime, or jzoned))"),
    (f'FORMAT({D},"%H")', "FORMAT: %H needs a time of day, which a jdate does not have"),
    (f'FORMAT({T},"%Y")', "FORMAT: %Y needs a date, which a jtime does not have"),
    (f'FORMAT({DT},"%z")', "FORMAT: %z needs a time zone, which a jdatetime does not have"),
    (f'FORMAT({D},"%K")', "FORMAT: invalid directive '%K' at byte 0 of the format '%K'"),
    # Differences.
    (f"DAYS_BETWEEN({D})", "DAYS_BETWEEN: expected 2 temporal args"),
    (f"HOURS_BETWEEN({T},{T},{T})", "HOURS_BETWEEN: expected 2 temporal args"),
    (f"DAYS_BETWEEN({D},5)",
     "DAYS_BETWEEN: both args must be matching temporal values (jdate, jdatetime, jzoned, or jtime)"),
    (f"MINUTES_BETWEEN({EMPTY},{D})",
     "MINUTES_BETWEEN: both args must be matching temporal values (jdate, jdatetime, jzoned, or jtime)"),
    (f"DAYS_BETWEEN({D},{DT})", "DAYS_BETWEEN: both args must be the same type (got jdate and jdatetime)"),
    (f"SECONDS_BETWEEN({Z},{DT})", "SECONDS_BETWEEN: both args must be the same type (got jzoned and jdatetime)"),
    (f"DAYS_BETWEEN({S},DAYS(2))", "DAYS_BETWEEN: unsupported temporal type jspan"),
    (f"HOURS_BETWEEN({TZ},{TZ})", "HOURS_BETWEEN: unsupported temporal type jtimezone"),
    # Arithmetic.
    (f"DATEADD({D})", "DATEADD: expected 2 args (temporal, jspan)"),
    (f"DATESUB({D},{S},{S})", "DATESUB: expected 2 args (temporal, jspan)"),
    (f"DATEADD(5,{S})", "DATEADD: arg #1 must be a jdate/jdatetime/jzoned/jtime value"),
    ('DATEADD("2026-04-02",5)', "DATEADD: arg #1 must be a jdate/jdatetime/jzoned/jtime value"),
    (f"DATEADD({D},5)", "DATEADD: arg #2 must be a jspan value"),
    (f"DATESUB({D},{D})", "DATESUB: arg #2 must be a jspan value (got jdate)"),
    (f"DATEADD({S},{S})", "DATEADD: arg #1 must be a jdate/jdatetime/jzoned/jtime value (got jspan)"),
    (f"DATESUB({TZ},{S})", "DATESUB: arg #1 must be a jdate/jdatetime/jzoned/jtime value (got jtimezone)"),
    (f"DATEADD({T},DAYS(1))", "DATEADD: span has calendar units; jtime has no calendar anchor"),
    (f"DATESUB({T},SPAN(0,0,0,0,1,0,0)+WEEKS(1))", "DATESUB: span has calendar units; jtime has no calendar anchor"),
]


def test_every_function_appears_in_the_failure_table():
    called = {formula.split("(")[0] for formula, _ in FAILURES}
    assert called == set(FUNCTIONS)


@pytest.mark.parametrize("formula, message", FAILURES)
def test_arity_and_argument_failures(sheet, formula, message):
    assert result(sheet, "=" + formula) == "#VALUE! " + message


jdate, jtime, jdatetime, jzoned, jspan, jtimezone = (
    functools.partial(custom, tag) for tag in ("jdate", "jtime", "jdatetime", "jzoned", "jspan", "jtimezone"))

NY = '"America/New_York"'

# (formula, typed result) by family.
RESULTS = [
    # Constructors.
    ("DATE(2026,4,2)", jdate("2026-04-02")),
    ('DATE("2026",4,"2")', jdate("2026-04-02")),
    ("DATE(TRUE,1,1)", jdate("0001-01-01")),
    ("DATE(-44,3,15)", jdate("-000044-03-15")),
    ("DATE(2024,2,29)", jdate("2024-02-29")),
    ("DATE(-9999,1,1)", jdate("-009999-01-01")),
    ("TIME(14,30,0,500000000)", jtime("14:30:00.5")),
    ("TIME(1,2,3,4)", jtime("01:02:03.000000004")),
    ("TIME(23,59,59,999999999)", jtime("23:59:59.999999999")),
    ('TIME("1e1",FALSE,0)', jtime("10:00:00")),
    ("DATETIME(2026,4,2,14,30,0)", jdatetime("2026-04-02T14:30:00")),
    ("DATETIME(9999,12,31,23,59,59,999999999)", jdatetime("9999-12-31T23:59:59.999999999")),
    ("SPAN(0,1,0,2,0,0,0)", jspan("P1M2D")),
    ("SPAN(0,0,0,1,-2,0,0)", jspan("-P1DT2H")),
    ("SPAN(0,0,0,-1,2,0,0)", jspan("-P1DT2H")),
    ("SPAN(1,2,3,4,5,6,7)", jspan("P1Y2M3W4DT5H6M7S")),
    ("SPAN(0,0,0,0,0,0,0)", jspan("PT0S")),
    ("SPAN(-19998,-239976,0,0,0,0,0)", jspan("-P19998Y239976M")),
    ("DAYS(5)", jspan("P5D")),
    ("HOURS(-2)", jspan("-PT2H")),
    ("SECONDS(0)", jspan("PT0S")),
    ('WEEKS("2")', jspan("P2W")),
    ("YEARS(TRUE)", jspan("P1Y")),
    ("MINUTES(90)", jspan("PT90M")),
    ("MONTHS(-239976)", jspan("-P239976M")),
    ("SECONDS(631107417600)", jspan("PT631107417600S")),
    ('TIMEZONE("UTC")', jtimezone("UTC")),
    ('TIMEZONE("Z")', jtimezone("UTC")),
    ('TIMEZONE("+00:00")', jtimezone("UTC")),
    ('TIMEZONE("-0800")', jtimezone("-08:00")),
    ('TIMEZONE("+0530")', jtimezone("+05:30")),
    ('TIMEZONE("+05")', jtimezone("+05:00")),
    ('TIMEZONE("america/new_york")', jtimezone("America/New_York")),
    # Zones and conversions: gaps and folds by the four rules.
    (f"ZONED(DATETIME(2026,3,8,2,30,0),{NY})", jzoned("2026-03-08T03:30:00-04:00[America/New_York]")),
    (f'ZONED(DATETIME(2026,3,8,2,30,0),{NY},"earlier")', jzoned("2026-03-08T01:30:00-05:00[America/New_York]")),
    (f'ZONED(DATETIME(2026,3,8,2,30,0),{NY},"Later")', jzoned("2026-03-08T03:30:00-04:00[America/New_York]")),
    (f'ZONED(DATETIME(2026,11,1,1,30,0),{NY})', jzoned("2026-11-01T01:30:00-04:00[America/New_York]")),
    (f'ZONED(DATETIME(2026,11,1,1,30,0),{NY},"EARLIER")', jzoned("2026-11-01T01:30:00-04:00[America/New_York]")),
    (f'TO_ZONED(DATETIME(2026,11,1,1,30,0),{NY},"later")', jzoned("2026-11-01T01:30:00-05:00[America/New_York]")),
    (f'ZONED(DATETIME(2026,4,2,14,30,0),{NY},"reject")', jzoned("2026-04-02T14:30:00-04:00[America/New_York]")),
    (f'ZONED({DT},"UTC","")', jzoned("2026-04-02T14:30:00+00:00[UTC]")),
    (f'ZONED({DT},"UTC",{EMPTY})', jzoned("2026-04-02T14:30:00+00:00[UTC]")),
    (f'ZONED({DT},TIMEZONE("+05:30"))', jzoned("2026-04-02T14:30:00+05:30[+05:30]")),
    (f'ZONED({DT},"+0000")', jzoned("2026-04-02T14:30:00+00:00[UTC]")),
    (f'IN_TZ({Z},"Europe/Berlin")', jzoned("2026-04-02T20:30:00+02:00[Europe/Berlin]")),
    (f'IN_TZ({Z},TIMEZONE("Asia/Kolkata"))', jzoned("2026-04-03T00:00:00+05:30[Asia/Kolkata]")),
    (f"TO_UTC({Z})", jzoned("2026-04-02T18:30:00+00:00[UTC]")),
    (f"TO_DATE({DT})", jdate("2026-04-02")),
    (f"TO_DATE({D})", jdate("2026-04-02")),
    (f'TO_DATE(IN_TZ({Z},"Asia/Tokyo"))', jdate("2026-04-03")),
    (f"TO_TIME({Z})", jtime("14:30:00")),
    (f"TO_TIME({DT})", jtime("14:30:00")),
    (f"TO_TIME({T})", jtime("14:30:00")),
    (f"TO_DATETIME({D})", jdatetime("2026-04-02T00:00:00")),
    (f"TO_DATETIME({D},TIME(9,0,0))", jdatetime("2026-04-02T09:00:00")),
    (f"TO_DATETIME({Z})", jdatetime("2026-04-02T14:30:00")),
    (f"TO_DATETIME({DT},{EMPTY})", jdatetime("2026-04-02T14:30:00")),
    # Parsing, with and without a format.
    ('PARSE_DATE("2026-04-02")', jdate("2026-04-02")),
    ('PARSE_DATE("04/02/2026","%m/%d/%Y")', jdate("2026-04-02")),
    ('PARSE_DATE("2026-04-02","")', jdate("2026-04-02")),
    (f'PARSE_DATE("2026-04-02",{EMPTY})', jdate("2026-04-02")),
    ('PARSE_DATE("2026-W14-4","%G-W%V-%u")', jdate("2026-04-02")),
    ('PARSE_TIME("09:30")', jtime("09:30:00")),
    ('PARSE_TIME("9:30 PM","%I:%M %p")', jtime("21:30:00")),
    ('PARSE_DATETIME("2026-04-02T09:30")', jdatetime("2026-04-02T09:30:00")),
    ('PARSE_DATETIME("02.04.2026 09:30","%d.%m.%Y %H:%M")', jdatetime("2026-04-02T09:30:00")),
    ('PARSE_DATETIME("2026-04-02","%F")', jdatetime("2026-04-02T00:00:00")),
    ('PARSE_ZONED("2026-04-02T09:30:00+02:00[Europe/Berlin]")', jzoned("2026-04-02T09:30:00+02:00[Europe/Berlin]")),
    ('PARSE_ZONED("2026-04-02 09:30 europe/berlin","%Y-%m-%d %H:%M %Q")',
     jzoned("2026-04-02T09:30:00+02:00[Europe/Berlin]")),
    ('PARSE_ZONED("2026-04-02 09:30 +0530","%Y-%m-%d %H:%M %z")', jzoned("2026-04-02T09:30:00+05:30[+05:30]")),
    ('PARSE_ZONED("0 UTC","%s %Q")', jzoned("1970-01-01T00:00:00+00:00[UTC]")),
    ('PARSE_SPAN("1 day 2 hours")', jspan("P1DT2H")),
    ('PARSE_SPAN("PT36H")', jspan("PT36H")),
    ('PARSE_SPAN("2h30m")', jspan("PT2H30M")),
    ('PARSE_SPAN("1d ago")', jspan("-P1D")),
    ('PARSE_SPAN("1s 500ms")', jspan("PT1.5S")),
    # Accessors.
    (f"YEAR({D})", 2026),
    (f"MONTH({D})", 4),
    (f"DAY({D})", 2),
    (f"WEEKDAY({D})", 4),
    ("WEEKDAY(DATE(2026,4,5))", 7),
    ("WEEKDAY(DATE(2026,4,5),FALSE)", 1),
    (f"WEEKDAY({D},FALSE)", 5),
    (f"WEEKDAY({D},0)", 5),
    (f"WEEKDAY({D},2)", 4),
    (f"WEEKDAY({D},TRUE)", 4),
    (f"WEEKDAY({D},{EMPTY})", 4),
    (f"DAYOFYEAR({D})", 92),
    ("DAYOFYEAR(DATE(2024,12,31))", 366),
    ("WEEKOFYEAR(DATE(2027,1,1))", 53),
    ("WEEKOFYEAR(DATE(2026,12,31))", 53),
    ("WEEKOFYEAR(DATE(2026,1,1))", 1),
    ("WEEKOFYEAR(DATE(2024,12,30))", 1),
    (f"QUARTER({D})", 2),
    ("QUARTER(DATE(2026,12,31))", 4),
    ("QUARTER(DATE(2026,3,31))", 1),
    ("IS_LEAP_YEAR(DATE(2000,1,1))", True),
    ("IS_LEAP_YEAR(DATE(1900,1,1))", False),
    ("IS_LEAP_YEAR(DATE(2024,6,1))", True),
    (f"IS_LEAP_YEAR({DT})", False),
    ("YEAR(DATE(-44,3,15))", -44),
    ("YEAR(DATE(0,1,1))", 0),
    (f"YEAR({DT})", 2026),
    (f"YEAR(ZONED(DATETIME(2026,12,31,22,0,0),{NY}))", 2026),
    (f"DAY(ZONED(DATETIME(2026,12,31,22,0,0),{NY}))", 31),
    (f"HOUR({T})", 14),
    (f"MINUTE({DT})", 30),
    ("SECOND(TIME(1,2,3))", 3),
    ("NANOSECOND(TIME(1,2,3,4))", 4),
    (f'HOUR(IN_TZ(PARSE_ZONED("2026-04-02T18:30:00+00:00[UTC]"),{NY}))', 14),
    (f"TZ_NAME({Z})", "America/New_York"),
    (f"TZ_NAME(TO_UTC({Z}))", "UTC"),
    ('TZ_NAME(ZONED(DATETIME(2026,1,1,0,0,0),"-08:00"))', "-08"),
    ('TZ_OFFSET_SECONDS(ZONED(DATETIME(2026,1,1,0,0,0),"-08:00"))', -28800),
    ('IS_DST(ZONED(DATETIME(2026,1,1,0,0,0),"-08:00"))', False),
    (f'TZ_NAME(ZONED({DT},"+05:30"))', "+05:30"),
    (f'TZ_NAME(ZONED({DT},"+00:30"))', "+00:30"),
    (f'TZ_NAME(ZONED({DT},"america/new_york"))', "America/New_York"),
    (f"TZ_OFFSET_SECONDS({Z})", -14400),
    (f"IS_DST({Z})", True),
    (f"IS_DST(ZONED(DATETIME(2026,1,15,12,0,0),{NY}))", False),
    (f"IS_DST(TO_UTC({Z}))", False),
    # Local mean time keeps its seconds in the offset.
    (f"TZ_OFFSET_SECONDS(ZONED(DATETIME(1850,1,1,0,0,0),{NY}))", -17762),
    # Formatting.
    (f'FORMAT({Z},"%Y-%m-%d %H:%M:%S %Z")', "2026-04-02 14:30:00 EDT"),
    (f'FORMAT({D},"%A %-d %B %Y")', "Thursday 2 April 2026"),
    (f'FORMAT({T},"%I:%M %p")', "02:30 PM"),
    (f'FORMAT({DT},"%FT%T")', "2026-04-02T14:30:00"),
    (f'FORMAT(ZONED({DT},"+05:30"),"%Z %z %:z %Q")', "+05:30 +0530 +05:30 +0530"),
    ('FORMAT(TIME(1,2,3,500000000),"%S%.f|%3f|%N")', "03.5|500|500000000"),
    (f'FORMAT({D},"")', ""),
    (f'FORMAT({Z},"%s")', str(int(pydt.datetime(2026, 4, 2, 18, 30, tzinfo=pydt.timezone.utc).timestamp()))),
    ("ISO(DAYS(1))", "P1D"),
    ('ISO(TIMEZONE("Europe/Paris"))', "Europe/Paris"),
    (f"ISO({Z})", "2026-04-02T14:30:00-04:00[America/New_York]"),
    (f"ISO({T})", "14:30:00"),
    # Differences: exact, signed, never rounded.
    ("DAYS_BETWEEN(DATE(2026,1,1),DATE(2026,3,1))", 59),
    ("DAYS_BETWEEN(DATE(2026,3,1),DATE(2026,1,1))", -59),
    ("HOURS_BETWEEN(TIME(9,0,0),TIME(17,30,0))", 8.5),
    ("DAYS_BETWEEN(DATETIME(2026,1,1,0,0,0),DATETIME(2026,1,1,12,0,0))", 0.5),
    ("SECONDS_BETWEEN(TIME(23,0,0),TIME(1,0,0))", -79200),
    ("SECONDS_BETWEEN(TIME(0,0,0),TIME(0,0,0,1))", 1e-9),
    (f"HOURS_BETWEEN(ZONED(DATETIME(2026,3,8,0,0,0),{NY}),ZONED(DATETIME(2026,3,9,0,0,0),{NY}))", 23),
    (f'MINUTES_BETWEEN({Z},IN_TZ({Z},"Asia/Tokyo"))', 0),
    ("MINUTES_BETWEEN(DATETIME(2026,4,2,0,0,0),DATETIME(2026,4,2,0,0,30))", 0.5),
    ("DAYS_BETWEEN(DATE(-9999,1,1),DATE(9999,12,31))",
     (pydt.date(9999, 12, 31) - pydt.date(1, 1, 1)).days + 25 * 146097),
    ("SPAN_TO_DAYS(MONTHS(1))", 31),
    ("SPAN_TO_DAYS(MONTHS(1),DATE(2026,2,1))", 28),
    ("SPAN_TO_SECONDS(SPAN(0,0,0,0,1,30,0))", 5400),
    ("SPAN_TO_DAYS(HOURS(36))", 1.5),
    ("SPAN_TO_DAYS(DAYS(-1))", -1),
    ('SPAN_TO_SECONDS(PARSE_SPAN("PT0.5S"))', 0.5),
    (f"SPAN_TO_DAYS(YEARS(1),{EMPTY})", 365),
    ("SPAN_TO_DAYS(YEARS(1),DATE(2024,1,1))", 366),
    # Arithmetic: the operators' rules with these functions' messages.
    ("DATEADD(TIME(23,0,0),HOURS(2))", jtime("01:00:00")),
    ("DATESUB(TIME(0,30,0),HOURS(1))", jtime("23:30:00")),
    ("DATESUB(DATE(2026,3,31),MONTHS(1))", jdate("2026-02-28")),
    ("DATEADD(DATE(2026,1,31),MONTHS(1))", jdate("2026-02-28")),
    ("DATEADD(DATE(2026,4,2),HOURS(47))", jdate("2026-04-03")),
    ('DATEADD(DATETIME(2026,1,31,23,0,0),PARSE_SPAN("P1MT2H"))', jdatetime("2026-03-01T01:00:00")),
    (f"DATEADD(ZONED(DATETIME(2026,3,7,12,0,0),{NY}),DAYS(1))", jzoned("2026-03-08T12:00:00-04:00[America/New_York]")),
    (f"DATEADD(ZONED(DATETIME(2026,3,7,12,0,0),{NY}),HOURS(24))", jzoned("2026-03-08T13:00:00-04:00[America/New_York]")),
    (f"DATESUB(ZONED(DATETIME(2026,3,8,12,0,0),{NY}),DAYS(1))", jzoned("2026-03-07T12:00:00-05:00[America/New_York]")),
]


@pytest.mark.parametrize("formula, expected", RESULTS)
def test_results(sheet, formula, expected):
    got = result(sheet, "=" + formula)
    assert got == expected
    if isinstance(expected, bool):
        assert type(got) is bool


def test_reject_refuses_gaps_and_folds_with_the_reason(sheet):
    gap, fold = results(sheet, [
        f'=ZONED(DATETIME(2026,3,8,2,30,0),{NY},"reject")',
        f'=ZONED(DATETIME(2026,11,1,1,30,0),{NY},"REJECT")',
    ])
    for got in (gap, fold):
        assert got.startswith("#VALUE! ZONED: ambiguous local time (") and got.endswith(")")
        assert "2026-" in got and "America/New_York" in got
    assert gap != fold


@pytest.mark.parametrize("formula, start", [
    ('PARSE_DATE("2026/04/02")', "#VALUE! invalid date '2026/04/02'"),
    ('PARSE_DATE("2026-02-30")', "#VALUE! out of range: parameter 'day'"),
    ('PARSE_DATE("4/2","%d/%m")', "#VALUE! the format gives no complete date"),
    ('PARSE_TIME("25:00")', "#VALUE! out of range: parameter 'hour'"),
    ('PARSE_DATETIME("2026-04-02T14:30:00Z")', "#VALUE! invalid date-time"),
    ('PARSE_ZONED("2026-04-02T14:30:00-05:00[America/New_York]")', "#VALUE! invalid zoned date-time '2026-04-02T14:30:00-05:00[America/New_York]': offset -05:00 does not match"),
    ('PARSE_ZONED("2026-04-02 14:30","%Y-%m-%d %H:%M")', "#VALUE! "),
    ('PARSE_SPAN("P1Y2Q")', "#VALUE! "),
    ('PARSE_SPAN("PT1.0000000001S")', "#VALUE! "),
    ("SPAN_TO_DAYS(YEARS(19998))", "#VALUE! out of range: "),
    ("DATEADD(DATE(9999,12,31),DAYS(1))", "#VALUE! out of range: "),
    ("DATESUB(DATETIME(-9999,1,1,0,0,0),SECONDS(1))", "#VALUE! out of range: "),
    ("DATE(2026,2,30)", "#VALUE! out of range: parameter 'day'"),
    ("TIME(24,0,0)", "#VALUE! out of range: parameter 'hour' is not in the required range of 0..=23"),
    ("TIME(1,2,3,1000000000)", "#VALUE! out of range: parameter 'nanosecond"),
])
def test_library_failures_pass_their_message_on(sheet, formula, start):
    got = result(sheet, "=" + formula)
    assert got.startswith(start), got
    assert len(got) > len("#VALUE! ") + 5


def test_dateadd_gives_what_the_operators_give(sheet):
    pairs = [
        ("DATE(2026,1,31)", "MONTHS(1)"), ("DATE(2024,2,29)", "YEARS(-1)"),
        ("DATETIME(2026,1,31,23,0,0)", 'PARSE_SPAN("P1MT2H")'),
        ("TIME(23,0,0)", "MINUTES(150)"),
        (f"ZONED(DATETIME(2026,11,1,0,30,0),{NY})", "HOURS(1)"),
        (f"ZONED(DATETIME(2026,3,7,2,30,0),{NY})", "DAYS(1)"),
    ]
    for value, span in pairs:
        add, plus, sub, minus = results(sheet, [
            f"=DATEADD({value},{span})", f"={value}+{span}", f"=DATESUB({value},{span})", f"={value}-{span}"])
        assert add == plus and sub == minus, (value, span)
        assert isinstance(add, dict)


def test_unreadable_data_and_foreign_tags_give_messages(sheet):
    sheet.register_type(type("Money", (), {"type_tag": "money"})())
    sheet.set_cells_typed([
        ("A1", {"kind": "custom", "type_tag": "jdate", "data": "yesterday"}),
        ("A2", {"kind": "custom", "type_tag": "jspan", "data": "P1Q"}),
        ("A3", {"kind": "custom", "type_tag": "jzoned", "data": "2026-04-02T14:30:00[Mars/Base]"}),
        ("A4", {"kind": "custom", "type_tag": "jtimezone", "data": "Nowhere"}),
        ("A5", {"kind": "custom", "type_tag": "money", "data": "150"}),
        ("A6", {"kind": "custom", "type_tag": "t" * 300, "data": "x"}),
    ])
    got = results(sheet, [
        "=YEAR(A1)", "=DATEADD(DATE(2026,1,1),A2)", "=TZ_NAME(A3)", f"=ZONED({DT},A4)", "=YEAR(A5)",
        "=ISO(A5)", "=FORMAT(A5,\"%d\")", "=DAYS_BETWEEN(A5,A5)", "=YEAR(A6)", "=FORMAT(A1,\"%d\")",
    ])
    assert got[0].startswith("#VALUE! invalid date 'yesterday'")
    assert got[1].startswith("#VALUE! invalid span 'P1Q'") or got[1].startswith("#VALUE! ")
    assert got[2].startswith("#VALUE! ") and "Mars/Base" in got[2]
    assert got[3] == "#VALUE! ZONED: unknown time zone identifier 'Nowhere'"
    assert got[4] == "#VALUE! YEAR: arg #1 must be a jdate, jdatetime, or jzoned value (got money)"
    assert got[5] == "150"
    assert got[6].endswith("unsupported type money (need jdate, jtime, jdatetime, or jzoned))")
    assert got[7] == "#VALUE! DAYS_BETWEEN: unsupported temporal type money"
    assert got[8] == "#VALUE! YEAR: arg #1 must be a jdate, jdatetime, or jzoned value (got " + "t" * 100 + "...)"
    assert got[9].startswith("#VALUE! invalid date 'yesterday'")
    sheet.set_cells([(f"A{i}", "") for i in range(1, 7)])


def test_hostile_texts_give_bounded_messages(sheet):
    huge = "9" * 1_000_000
    sheet.set_cells_typed([("A1", {"kind": "string", "value": huge}),
                           ("A2", {"kind": "string", "value": "%255Y" * 10_000})])
    got = results(sheet, ["=PARSE_DATE(A1)", '=PARSE_DATE(A1,"%Y")', "=TIMEZONE(A1)", "=PARSE_SPAN(A1)",
                          f'=ZONED({DT},"UTC",A1)', "=FORMAT(DATE(2026,4,2),A2)", "=PARSE_ZONED(A1)"])
    for g in got:
        assert g.startswith("#VALUE! ") and len(g) < 400, g[:200]
    assert got[5] == "#VALUE! FORMAT: the formatted text would exceed 1048576 bytes"
    sheet.set_cells([("A1", ""), ("A2", "")])


def test_the_engine_flattens_ranges_into_arguments(sheet):
    sheet.set_cells([("A1", "2026"), ("A2", "4"), ("A3", "2"), ("B1", "=DATE(A1:A3)"), ("B2", "=YEAR(A1:A2)")])
    assert sheet.get_typed("B1") == jdate("2026-04-02")
    assert sheet.get("B2") == "#VALUE! YEAR: expected 1 arg(s), got 2"
    sheet.set_cells([(c, "") for c in ("A1", "A2", "A3", "B1", "B2")])


def test_literals_typed_in_cells_feed_the_functions(sheet):
    sheet.set_cells([("A1", "2026-04-02"), ("A2", "14:30"), ("A3", "2026-04-02T14:30:00-04:00[America/New_York]"),
                     ("A4", "3d 4h"), ("B1", "=WEEKDAY(A1)"), ("B2", "=HOUR(A2)"), ("B3", "=TZ_NAME(A3)"),
                     ("B4", "=SPAN_TO_SECONDS(A4)")])
    assert [sheet.get_typed(f"B{i}") for i in range(1, 5)] == [4, 14, "America/New_York", 273600]
    sheet.set_cells([(f"{c}{i}", "") for c in "AB" for i in range(1, 5)])


# The clock functions.

def instant_of(zoned_data):
    """The instant of a jzoned data text (offset form or Z[Etc/Unknown])."""
    civil_and_offset = zoned_data[: zoned_data.index("[")]
    return pydt.datetime.fromisoformat(civil_and_offset.replace("Z", "+00:00"))


def test_utcnow_and_now_follow_the_clock(sheet):
    before = time.time()
    utc, now, today = results(sheet, ["=UTCNOW()", "=NOW()", "=TODAY()"])
    after = time.time()
    assert utc["type_tag"] == "jzoned" and utc["data"].endswith("+00:00[UTC]")
    for zoned in (utc, now):
        assert before - 1 <= instant_of(zoned["data"]).timestamp() <= after + 1
    assert today["type_tag"] == "jdate"
    # TODAY is the civil date of NOW in the same zone.
    assert today["data"] == now["data"][:10] or before // 86400 != after // 86400


def test_now_rereads_the_system_zone_at_every_evaluation(sheet):
    saved = os.environ.get("TZ")
    try:
        seen = []
        for zone in ("Asia/Tokyo", "America/New_York", ":Europe/Berlin"):
            os.environ["TZ"] = zone
            now, today, name = results(sheet, ["=NOW()", "=TODAY()", "=TZ_NAME(NOW())"])
            expected_zone = zone.lstrip(":")
            assert now["data"].endswith(f"[{expected_zone}]") and name == expected_zone
            local = pydt.datetime.now(zoneinfo.ZoneInfo(expected_zone))
            assert abs(instant_of(now["data"]).timestamp() - local.timestamp()) < 5
            assert today["data"] in (local.date().isoformat(), (local - pydt.timedelta(seconds=5)).date().isoformat())
            seen.append(now["data"][-20:])
        assert len(set(seen)) == 3
    finally:
        if saved is None:
            os.environ.pop("TZ", None)
        else:
            os.environ["TZ"] = saved


CLOCK_PROBE = """
import json, quilm
s = quilm.Sheet()
s.register_datetime()
s.set_cells([("A1", "=NOW()"), ("A2", "=TODAY()"), ("A3", "=TZ_NAME(A1)"), ("A4", "=YEAR(A1)"),
             ("A5", "=FORMAT(A1, \\"%Z %z\\")"), ("A6", "=IS_DST(A1)"), ("A7", "=UTCNOW()")])
print(json.dumps([s.get_typed(f"A{i}") for i in range(1, 8)]))
"""


def probe_clock(env_changes):
    env = dict(os.environ)
    env.pop("TZ", None)
    env.update(env_changes)
    out = subprocess.run([sys.executable, "-c", CLOCK_PROBE], env=env, capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    return json.loads(out.stdout)


@pytest.mark.parametrize("tz, zone", [
    ("America/New_York", "America/New_York"),
    (":Asia/Kolkata", "Asia/Kolkata"),
    ("/usr/share/zoneinfo/Europe/Paris", "Europe/Paris"),
])
def test_now_under_a_tz_setting(tz, zone):
    if not os.path.exists(f"/usr/share/zoneinfo/{zone}"):
        pytest.skip("no system zoneinfo")
    now, today, name, year, fmt, dst, utc = probe_clock({"TZ": tz})
    local = pydt.datetime.now(zoneinfo.ZoneInfo(zone))
    assert now["data"].endswith(f"[{zone}]") and name == zone
    assert abs(instant_of(now["data"]).timestamp() - local.timestamp()) < 30
    assert today["data"] in (local.date().isoformat(), (local - pydt.timedelta(seconds=30)).date().isoformat())
    assert year == int(now["data"][:4])
    assert fmt.split()[0] == local.tzname() or abs(instant_of(now["data"]).timestamp() - local.timestamp()) > 1
    assert isinstance(dst, bool) and utc["data"].endswith("+00:00[UTC]")


def test_now_and_today_work_when_the_system_zone_is_undetermined(tmp_path):
    # A database of one zone of its own in TZDIR: TZ names nothing in it and
    # /etc/localtime's target is not in it either. (An empty TZDIR would
    # only send the search on to the system's database.)
    import importlib.util
    spec = importlib.util.find_spec("tzdata")
    sources = ["/usr/share/zoneinfo/Etc/UTC"] + (
        [os.path.join(spec.submodule_search_locations[0], "zoneinfo", "Etc", "UTC")] if spec else [])
    source = next((p for p in sources if os.path.isfile(p)), None)
    if source:
        (tmp_path / "Test").mkdir()
        (tmp_path / "Test" / "Zone").write_bytes(open(source, "rb").read())
        (tmp_path / "tzdata.zi").write_text("Z Test/Zone 0 - UTC\n")
    now, today, name, year, fmt, dst, utc = probe_clock({"TZDIR": str(tmp_path), "TZ": "America/New_York"})
    assert now["type_tag"] == "jzoned" and now["data"].endswith("Z[Etc/Unknown]")
    assert today["data"] == now["data"][:10]
    assert name == "+00" and fmt == "+00 +0000" and dst is False
    assert year == int(now["data"][:4])
    assert abs(instant_of(now["data"]).timestamp() - time.time()) < 30
    assert utc["data"].endswith("+00:00[UTC]")


# Differential of the zone accessors against zoneinfo.

DIFF_ZONES = ["America/New_York", "Europe/Berlin", "Australia/Sydney", "Asia/Kolkata", "America/Sao_Paulo",
              "Pacific/Chatham", "Europe/London", "America/St_Johns", "Asia/Tehran", "Pacific/Apia"]


def test_offsets_abbreviations_and_dst_agree_with_zoneinfo():
    zones = [z for z in DIFF_ZONES if os.path.exists(f"/usr/share/zoneinfo/{z}")]
    if len(zones) < 3:
        pytest.skip("no system zoneinfo")
    rng = random.Random(20260402)
    lo = int(pydt.datetime(1900, 1, 1, tzinfo=pydt.timezone.utc).timestamp())
    hi = int(pydt.datetime(2100, 1, 1, tzinfo=pydt.timezone.utc).timestamp())
    cases = [(rng.randrange(lo, hi), rng.choice(zones)) for _ in range(3000)]
    # Transition instants and their neighbours, where off-by-one faults live.
    for zone in zones[:4]:
        info = zoneinfo.ZoneInfo(zone)
        for year in (1970, 2000, 2026, 2090):
            t = int(pydt.datetime(year, 1, 1, tzinfo=pydt.timezone.utc).timestamp())
            prev = pydt.datetime.fromtimestamp(t, info).utcoffset()
            for _ in range(366 * 4):
                t += 6 * 3600
                off = pydt.datetime.fromtimestamp(t, info).utcoffset()
                if off != prev:
                    lo_t = t - 6 * 3600
                    while t - lo_t > 1:
                        mid = (lo_t + t) // 2
                        if pydt.datetime.fromtimestamp(mid, info).utcoffset() == prev:
                            lo_t = mid
                        else:
                            t = mid
                    cases += [(t - 1, zone), (t, zone)]
                    prev = off
    s = quilm.Sheet()
    s.register_datetime()
    cells = []
    for i, (t, zone) in enumerate(cases, start=1):
        utc = pydt.datetime.fromtimestamp(t, pydt.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S+00:00[UTC]")
        cells.append((f"A{i}", {"kind": "custom", "type_tag": "jzoned", "data": utc}))
    s.set_cells_typed(cells)
    formulas = []
    for i, (_, zone) in enumerate(cases, start=1):
        formulas += [(f"B{i}", f'=IN_TZ(A{i},"{zone}")'), (f"C{i}", f"=TZ_OFFSET_SECONDS(B{i})"),
                     (f"D{i}", f'=FORMAT(B{i},"%Z")'), (f"E{i}", f"=IS_DST(B{i})"),
                     (f"F{i}", f'=FORMAT(B{i},"%Y-%m-%d %H:%M:%S")')]
    s.set_cells(formulas)
    mismatches = []
    for i, (t, zone) in enumerate(cases, start=1):
        local = pydt.datetime.fromtimestamp(t, zoneinfo.ZoneInfo(zone))
        want = (int(local.utcoffset().total_seconds()), local.tzname(), bool(local.dst()),
                local.strftime("%Y-%m-%d %H:%M:%S"))
        got = (s.get_typed(f"C{i}"), s.get_typed(f"D{i}"), s.get_typed(f"E{i}"), s.get_typed(f"F{i}"))
        if got != want:
            mismatches.append((t, zone, got, want))
    assert not mismatches, mismatches[:10]
