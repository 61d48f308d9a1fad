#!/usr/bin/env python3
"""Prints what a spreadsheet program shows of a workbook file, as JSON.

    readworkbook.py FILE

The file is read by openpyxl (Debian package python3-openpyxl), a reader of
its own, so that the tests of our export do not check the files with our own
code. Printed: the names of the sheets and, of the first one, its name, the
last row that holds a cell, the column widths, the number of cell formats of
the file and every cell it holds (blank ones too) with its text as shown, its
kind, whether it is a formula, its solid fill and font colour as RRGGBB and
its number format. Rows and columns count from 0. A file openpyxl cannot
read ends the script with its error on standard error and status 1.
"""

import json
import re
import sys

import openpyxl
import openpyxl.reader.excel
from openpyxl.cell.text import Text
from openpyxl.xml.constants import SHEET_MAIN_NS
from openpyxl.xml.functions import iterparse


# openpyxl gives a text as the file stores it, where a spreadsheet program
# shows the character each escape _xHHHH_ stands for (an underscore itself
# is _x005F_). The script decodes them, in inline and shared strings alike;
# for that the shared strings are taken as stored, without openpyxl's own
# removal of "x005F_" that would decode them half.
ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")


def decoded(text):
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text)


def stored_string_table(xml_source):
    tag = "{%s}si" % SHEET_MAIN_NS
    strings = []
    for _, node in iterparse(xml_source):
        if node.tag == tag:
            strings.append(Text.from_tree(node).content)
            node.clear()
    return strings


openpyxl.reader.excel.read_string_table = stored_string_table


def rgb(color):
    """The colour as RRGGBB when it is one; None for a theme or indexed one."""
    if color is None or color.type != "rgb" or not isinstance(color.rgb, str):
        return None
    return color.rgb[-6:].upper()


def shown(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, float):
        return repr(value)
    if hasattr(value, "isoformat"):
        return value.isoformat()
    if isinstance(value, str):
        return decoded(value)
    return str(value)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: readworkbook.py FILE")
    workbook = openpyxl.load_workbook(sys.argv[1])
    sheet = workbook.worksheets[0]

    widths = {}
    for dimension in sheet.column_dimensions.values():
        if dimension.min is None or dimension.max is None:
            continue
        for column in range(dimension.min, dimension.max + 1):
            widths[column - 1] = dimension.width or 0

    cells = []
    # The cells the file holds, and only those: iterating the sheet's range
    # would make up blank cells between them.
    for (row, column), cell in sorted(sheet._cells.items()):
        fill = cell.fill
        cells.append({
            "row": row - 1,
            "column": column - 1,
            "text": shown(cell.value),
            # "s" text, "n" number, "f" formula, "b" boolean, "d" date, "e"
            # error; "" for a blank cell.
            "type": "" if cell.value is None else cell.data_type,
            "formula": cell.data_type == "f",
            "fill": rgb(fill.fgColor) if fill is not None and fill.patternType == "solid" else None,
            "font": rgb(cell.font.color) if cell.font is not None else None,
            "format": cell.number_format,
        })

    json.dump({
        "sheets": workbook.sheetnames,
        "name": sheet.title,
        "rows": max((c["row"] + 1 for c in cells), default=0),
        "widths": {str(c): w for c, w in sorted(widths.items())},
        # The cell formats of the file (its cellXfs), shared by the cells.
        "formats": len(workbook._cell_styles),
        "cells": cells,
    }, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # the reader's own words, without its stack
        sys.exit("readworkbook.py: %s: %s: %s" % (sys.argv[1], type(error).__name__, error))
