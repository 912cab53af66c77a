#!/usr/bin/env python3
"""A data-entry screen: a name, a telephone number and an amount, edited
with GETSTRD; Enter goes on, Up and Down move, Esc leaves. What was typed is
printed once the screen is gone. The same program as entry.c, through the
Python module (installed with the library, or PYTHONPATH=python in the
project)."""
import sys

import fieldbox
from fieldbox import BasicString, Integer

UP, DOWN = 72, 80  # scan codes


class Field:
    def __init__(self, label, length, picture=""):
        self.label = label
        self.value = BasicString(length)  # SPACE$(n): the string's length is the field's
        self.picture = picture            # the picture, then its template
        self.used = Integer()             # the content length, kept from edit to edit


fields = [
    Field("Name", 30),                         # no template: any character
    Field("Telephone", 14, " (999) 999-9999"),  # a space first: no options
    Field("Amount", 8, "N #,###.##"),
]


def row_of(f):
    return 6 + 2 * f


def show_field(f):
    fieldbox.locate(row_of(f), 17)
    field = fields[f]
    fieldbox.GETSTRD(field.value, field.used, field.picture, Integer(0), Integer(0x70), Integer(fieldbox.SHOW_ONLY))


def main():
    for field in fields:
        if not field.picture:
            continue
        picture, length, problem = BasicString(field.picture), Integer(), Integer()
        fieldbox.MAKEPICTURE(picture, length, problem)
        if problem.value != 0:
            return 1
        field.picture = picture.left(length)  # LEFT$(pic$, length)

    fieldbox.cls(0x17)
    for f, field in enumerate(fields):
        fieldbox.print_at(row_of(f), 5, field.label, 0x17)
        show_field(f)
    fieldbox.print_at(25, 1, " Enter: next field   Up, Down: move   Esc: leave ", 0x70)

    f = 0
    while True:
        fieldbox.locate(row_of(f), 17)
        cursor, attr, code = Integer(1), Integer(0x1F), Integer(fieldbox.RETURN_ON_EXTENDED_KEY)
        fieldbox.GETSTRD(fields[f].value, fields[f].used, fields[f].picture, cursor, attr, code)
        show_field(f)
        if code == fieldbox.EXIT_ESCAPE:  # leave without storing
            break
        if code == fieldbox.EXIT_ENTER:
            if f == len(fields) - 1:
                break
            f += 1
        elif code == fieldbox.EXIT_EXTENDED_KEY:  # attr holds the scan code
            if attr == UP and f > 0:
                f -= 1
            if attr == DOWN and f < len(fields) - 1:
                f += 1
    # The terminal back as it was, so that what follows is seen.
    fieldbox.detach_frontend()
    if code == fieldbox.EXIT_ESCAPE:
        print("Nothing stored.")
        return 0

    # What comes back holds the fill character "_" after the content.
    name = fields[0].value.cut(fields[0].used)
    length = Integer()
    fieldbox.STRIPPICTURE(fields[1].value, fields[1].picture, length)
    phone = fields[1].value.cut(length)
    amount = float(fields[2].value.value.replace("_", "").replace(",", ""))  # "1,234.50" or "____0.00"
    print(f"Stored: {name} / {phone} / {amount:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
