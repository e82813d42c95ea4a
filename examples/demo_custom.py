"""The custom-extension part of `make demo`: a sheet taught a fraction cell
type and a MEDIAN function, both written in Python."""

import operator
from fractions import Fraction
from statistics import median

import quilm


def as_fraction(v):
    """A Fraction for a fraction value or a plain number, else None."""
    if isinstance(v, dict) and v.get("type_tag") == "frac":
        return Fraction(v["data"])
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        return Fraction(v)
    return None


ARITHMETIC = {"+": operator.add, "-": operator.sub, "*": operator.mul, "/": operator.truediv}
COMPARISONS = {"=": operator.eq, "<>": operator.ne, "<": operator.lt, "<=": operator.le, ">": operator.gt, ">=": operator.ge}


def frac(f):
    return {"type_tag": "frac", "data": str(f)}


class FractionType:
    """Cells such as 3/4 become exact fractions."""

    type_tag = "frac"

    def parse_literal(self, raw):
        num, sep, den = raw.partition("/")
        if not sep or not num.strip().lstrip("-").isdigit() or not den.strip().isdigit() or int(den) == 0:
            return None
        return frac(Fraction(int(num), int(den)))

    def display(self, v):
        f = Fraction(v["data"])
        whole, rest = divmod(f, 1)
        return f"{whole} {rest}" if whole and rest else str(f)

    def binary_op(self, op, lhs, rhs):
        a, b = as_fraction(lhs), as_fraction(rhs)
        if a is None or b is None or op not in ARITHMETIC:
            return None  # not ours: let the engine decide
        if op == "/" and b == 0:
            raise ZeroDivisionError("fraction divided by zero")  # the cell shows this text
        return frac(ARITHMETIC[op](a, b))

    def compare(self, op, lhs, rhs):
        a, b = as_fraction(lhs), as_fraction(rhs)
        if a is None or b is None:
            return None
        return COMPARISONS[op](a, b)

    def as_number(self, v):
        return float(Fraction(v["data"]))


def median_of_numbers(args):
    numbers = [a for a in args if isinstance(a, (int, float)) and not isinstance(a, bool)]
    if not numbers:
        raise ValueError("MEDIAN needs at least one number")
    return median(numbers)


def main() -> None:
    sheet = quilm.Sheet()
    sheet.register_type(FractionType())
    sheet.register_function("MEDIAN", median_of_numbers)
    sheet.set_cells(
        [
            ("A1", "3/4"),
            ("A2", "5/6"),
            ("A3", "=A1+A2"),
            ("A4", "=A3*2"),
            ("A5", "=A1<A2"),
            ("A6", '="sum: "&A3'),
            ("A7", "=SUM(A1:A2)"),
            ("A8", "=A1/0"),
            ("B1", "=MEDIAN(4, 1, 9, A7)"),
            ("B2", "=median()"),
        ]
    )
    print()
    print("== custom types and functions written in Python ==")
    print("cells like 3/4 are exact fractions (FractionType); MEDIAN is a Python function")
    for cell in ["A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "B1", "B2"]:
        print(f"  {cell}  {sheet.get(cell)!r:32}  {sheet.get_typed(cell)!r}")
    print(f"  try_parse('frac', '10/4', '') -> {sheet.try_parse('frac', '10/4', '')!r}")


if __name__ == "__main__":
    main()
