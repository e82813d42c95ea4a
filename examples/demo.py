"""A short tour of quilm for `make demo`: one-shot evaluation of formulas
and cell texts, with failures shown as the ValueError the module raises."""

import quilm

FORMULAS = [
    "=1+2*3",
    "=SUM(1,2,3)/4",
    '="a"&1',
    "={1,2;3,4}*10",
    "=A1",
    "1e3",
    "true",
    "=1/0",
    "=FOO",
    "={1,2}+{1,2,3}",
]


def main() -> None:
    width = max(len(f) for f in FORMULAS)
    for formula in FORMULAS:
        try:
            shown = repr(quilm.evaluate(formula))
        except ValueError as error:
            shown = f"ValueError: {error}"
        print(f"{formula:<{width}}  ->  {shown}")


if __name__ == "__main__":
    main()
