"""Writes strftime_c_locale.txt: CPython's datetime.strftime (the C library's
strftime in the C locale) over random date-times in years 1000..9999, for the
directives whose meaning agrees with ours. The C++ test
directives_strftime_test.cpp formats the same values and compares.

Run from the repository root with the project's interpreter:
    .venv/bin/python tests/data/datetime/make_strftime_table.py
The first line is the format; each further line is one rendered value, which
starts with %Y-%m-%dT%H:%M:%S so that the test can read the value back.
"""
import datetime
import pathlib
import random

FORMAT = ("%Y-%m-%dT%H:%M:%S|%m|%d|%H|%M|%S|%j|%a|%A|%b|%B|%U|%W|%V|%G|%u|%w|%y|%e|%I|%p|%D|%F|%T|%R")
COUNT = 3000


def main() -> None:
    rng = random.Random(20260402)
    first = datetime.datetime(1000, 1, 1).toordinal()
    last = datetime.datetime(9999, 12, 31).toordinal()
    lines = [FORMAT]
    for i in range(COUNT):
        # Every tenth value sits near a year boundary, where the week numbers
        # and the ISO week-based year change.
        if i % 10 == 0:
            year = rng.randint(1000, 9999)
            base = datetime.date(year, 1, 1).toordinal() + rng.choice([-7, -3, -1, 0, 1, 3, 7])
            ordinal = min(max(base, first), last)
        else:
            ordinal = rng.randint(first, last)
        d = datetime.date.fromordinal(ordinal)
        t = datetime.datetime(d.year, d.month, d.day, rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59))
        lines.append(t.strftime(FORMAT))
    out = pathlib.Path(__file__).with_name("strftime_c_locale.txt")
    out.write_text("\n".join(lines) + "\n", encoding="ascii")


if __name__ == "__main__":
    main()
