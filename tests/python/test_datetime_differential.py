"""The date-time types against Python's own datetime and zoneinfo, which
nobody here wrote: day counts, date and date-time arithmetic with month
clamping, and the offsets, abbreviations and wall-clock arithmetic of zoned
values at thousands of random instants in zones with awkward rules. Every
case runs through a sheet exactly as a host writes cells; a seeded generator
keeps the run repeatable and short.
"""

import calendar
import random
from datetime import date, datetime, timedelta, timezone
from zoneinfo import ZoneInfo

import pytest

import quilm

pytestmark = pytest.mark.skipif(
    not hasattr(quilm.Sheet, "register_datetime"), reason="built without the date-time extension"
)

ROWS = 2000
EPOCH = date(1970, 1, 1)
ZONES = [
    "America/New_York",
    "Europe/Berlin",
    "Europe/Dublin",  # negative daylight saving in the rules
    "Australia/Lord_Howe",  # a 30-minute shift
    "Pacific/Apia",  # skipped 2011-12-30
    "Asia/Kolkata",
    "America/St_Johns",
    "America/Sao_Paulo",  # numeric abbreviations
    "Africa/Monrovia",  # offsets with seconds in its history
]


def run(formulas_by_row):
    """Writes rows of (A, B, C...) cells starting at row 1; returns get_all_typed()."""
    sheet = quilm.Sheet()
    sheet.register_datetime()
    cells = []
    for i, row in enumerate(formulas_by_row, start=1):
        cells.extend((f"{chr(ord('A') + j)}{i}", text) for j, text in enumerate(row))
    sheet.set_cells(cells)
    return sheet.get_all_typed()


def random_date(rng, first=1, last=9999):
    start, end = date(first, 1, 1).toordinal(), date(last, 12, 31).toordinal()
    return date.fromordinal(rng.randint(start, end))


def span_days(value):
    """The day count of a jspan value written in days only (P3D, -P10D, PT0S)."""
    assert value["type_tag"] == "jspan"
    data = value["data"]
    if data == "PT0S":
        return 0
    negative = data.startswith("-")
    body = data.lstrip("-")
    assert body.startswith("P") and body.endswith("D"), data
    n = int(body[1:-1])
    return -n if negative else n


def test_day_counts_and_differences_of_dates():
    rng = random.Random(20260402)
    pairs = [(random_date(rng), random_date(rng)) for _ in range(ROWS)]
    got = run([(a.isoformat(), b.isoformat(), f"=A{i}-B{i}", f"=A{i}*1") for i, (a, b) in enumerate(pairs, start=1)])
    for i, (a, b) in enumerate(pairs, start=1):
        assert span_days(got[f"C{i}"]) == (a - b).days, (a, b)
        assert got[f"D{i}"] == (a - EPOCH).days, a


def add_months_clamped(d, months):
    """Python's datetime has no month arithmetic: move the month, clamp the day."""
    total = d.year * 12 + (d.month - 1) + months
    year, month = divmod(total, 12)
    last = calendar.monthrange(year, month + 1)[1]
    return date(year, month + 1, min(d.day, last))


def span_text(years, months, days, seconds=0, micros=0):
    time = ""
    if seconds or micros:
        time = f"T{seconds}S" if not micros else f"T{seconds}.{micros:06d}S"
    body = (f"{years}Y" if years else "") + (f"{months}M" if months else "") + (f"{days}D" if days else "") + time
    return "P" + (body or "T0S")


def test_date_and_datetime_plus_spans_with_month_clamping():
    rng = random.Random(7)
    cases = []
    for _ in range(ROWS):
        start = random_date(rng, 1000, 8999)
        if rng.random() < 0.3:  # month ends, where clamping happens
            start = date(start.year, start.month, calendar.monthrange(start.year, start.month)[1])
        years, months, days = rng.randint(0, 40), rng.randint(0, 30), rng.randint(0, 400)
        seconds, micros = rng.randint(0, 300000), rng.randint(0, 999999)
        clock = timedelta(seconds=rng.randint(0, 86399), microseconds=rng.randint(0, 999999))
        subtract = rng.random() < 0.5
        cases.append((start, years, months, days, seconds, micros, clock, subtract))
    rows = []
    for i, (start, years, months, days, seconds, micros, clock, subtract) in enumerate(cases, start=1):
        op = "-" if subtract else "+"
        start_dt = datetime.combine(start, datetime.min.time()) + clock
        rows.append((start.isoformat(), span_text(years, months, days), f"=A{i}{op}B{i}",
                     start_dt.isoformat(), span_text(years, months, days, seconds, micros), f"=D{i}{op}E{i}"))
    got = run(rows)
    for i, (start, years, months, days, seconds, micros, clock, subtract) in enumerate(cases, start=1):
        sign = -1 if subtract else 1
        # Calendar units first (months clamped), then days, then exact time.
        expected_date = add_months_clamped(start, sign * (years * 12 + months)) + timedelta(days=sign * days)
        assert got[f"C{i}"] == {"type_tag": "jdate", "data": expected_date.isoformat()}, rows[i - 1]
        moved = datetime.combine(add_months_clamped(start, sign * (years * 12 + months)), datetime.min.time())
        expected_dt = moved + clock + sign * timedelta(days=days, seconds=seconds, microseconds=micros)
        text = expected_dt.isoformat()
        if "." in text:
            text = text.rstrip("0")
        assert got[f"F{i}"] == {"type_tag": "jdatetime", "data": text}, rows[i - 1]


def rounded_offset(offset):
    """The zoned data text's offset: rounded on its magnitude, 30 s and more up."""
    seconds = int(offset.total_seconds())
    minutes = (abs(seconds) + 30) // 60
    sign = "-" if seconds < 0 else "+"
    return f"{sign}{minutes // 60:02d}:{minutes % 60:02d}"


def zoned_data(moment, zone):
    return moment.strftime("%Y-%m-%dT%H:%M:%S") + rounded_offset(moment.utcoffset()) + f"[{zone}]"


def random_instants(rng, count):
    first = int(datetime(1850, 1, 1, tzinfo=timezone.utc).timestamp())
    last = int(datetime(2150, 12, 31, tzinfo=timezone.utc).timestamp())
    return [(rng.randint(first, last), rng.choice(ZONES)) for _ in range(count)]


def test_zoned_offsets_and_abbreviations_at_random_instants():
    rng = random.Random(1883)
    instants = random_instants(rng, 3 * ROWS)
    rows = []
    for i, (seconds, zone) in enumerate(instants, start=1):
        utc = datetime.fromtimestamp(seconds, timezone.utc)
        rows.append((utc.strftime("%Y-%m-%dT%H:%M:%SZ") + f"[{zone}]", f'=A{i}&""', f"=A{i}*1"))
    got = run(rows)
    for i, (seconds, zone) in enumerate(instants, start=1):
        moment = datetime.fromtimestamp(seconds, ZoneInfo(zone))
        assert got[f"A{i}"] == {"type_tag": "jzoned", "data": zoned_data(moment, zone)}, rows[i - 1]
        assert got[f"B{i}"] == moment.strftime("%Y-%m-%d %H:%M:%S ") + moment.tzname(), rows[i - 1]
        assert got[f"C{i}"] == seconds


def test_civil_times_resolve_like_python_fold_zero():
    """A civil time without an offset is resolved "compatible": in a gap it
    moves forward by the gap, in a fold it takes the earlier instant, which
    is what Python's zoneinfo does for fold=0."""
    rng = random.Random(2011)
    cases = []
    for seconds, zone in random_instants(rng, ROWS):
        local = datetime.fromtimestamp(seconds, timezone.utc).replace(tzinfo=None)
        local += timedelta(minutes=rng.choice([0, 30, 60, 90]))  # lands in gaps and folds now and then
        cases.append((local, zone))
    got = run([(local.strftime("%Y-%m-%dT%H:%M:%S") + f"[{zone}]",) for local, zone in cases])
    for i, (local, zone) in enumerate(cases, start=1):
        resolved = local.replace(tzinfo=ZoneInfo(zone))  # fold=0
        canonical = resolved.astimezone(timezone.utc).astimezone(ZoneInfo(zone))
        assert got[f"A{i}"] == {"type_tag": "jzoned", "data": zoned_data(canonical, zone)}, (local, zone)


def test_zoned_plus_days_keeps_the_wall_clock_and_plus_hours_the_elapsed_time():
    rng = random.Random(2026)
    cases = [(s, zone, rng.randint(-400, 400), rng.randint(-5000, 5000)) for s, zone in random_instants(rng, ROWS)]
    rows = []
    for i, (seconds, zone, days, hours) in enumerate(cases, start=1):
        moment = datetime.fromtimestamp(seconds, ZoneInfo(zone))
        rows.append((zoned_data(moment, zone), f"{'-' if days < 0 else ''}P{abs(days)}D",
                     f"{'-' if hours < 0 else ''}PT{abs(hours)}H", f"=A{i}+B{i}", f"=A{i}+C{i}"))
    got = run(rows)
    for i, (seconds, zone, days, hours) in enumerate(cases, start=1):
        tz = ZoneInfo(zone)
        moment = datetime.fromtimestamp(seconds, tz)
        wall = (moment.replace(tzinfo=None) + timedelta(days=days)).replace(tzinfo=tz)  # fold=0: compatible
        wall = wall.astimezone(timezone.utc).astimezone(tz)
        elapsed = (moment.astimezone(timezone.utc) + timedelta(hours=hours)).astimezone(tz)
        assert got[f"D{i}"] == {"type_tag": "jzoned", "data": zoned_data(wall, zone)}, rows[i - 1]
        assert got[f"E{i}"] == {"type_tag": "jzoned", "data": zoned_data(elapsed, zone)}, rows[i - 1]
