#!/usr/bin/env python3
"""Prints an .xlsx file as JSON, as openpyxl reads it: per sheet its name,
column widths, row heights, merged ranges and every cell with its value, type and looks."""
import datetime
import json
import sys

import openpyxl


def colour(cell):
    fill = cell.fill
    if fill is None or fill.fill_type != "solid":
        return ""
    return str(fill.fgColor.rgb)[-6:].upper()


def dump(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if isinstance(cell, openpyxl.cell.cell.MergedCell):
                    # openpyxl keeps no looks of its own for the covered cells
                    # of a merged range; the range shows its first cell's.
                    cells[cell.coordinate] = {"value": None, "type": "", "covered": True}
                    continue
                if cell.value is None and not cell.has_style:
                    continue
                value = cell.value
                if isinstance(value, (datetime.datetime, datetime.date)):
                    value = value.isoformat()
                cells[cell.coordinate] = {
                    "value": value,
                    "type": cell.data_type,
                    "format": cell.number_format,
                    "bold": bool(cell.font.b),
                    "fill": colour(cell),
                    "border": all(getattr(cell.border, side).style == "thin"
                                  for side in ("left", "right", "top", "bottom")),
                    "wrap": bool(cell.alignment.wrap_text),
                }
        sheets.append({
            "name": sheet.title,
            "widths": {key: dim.width for key, dim in sheet.column_dimensions.items()
                       if dim.customWidth},
            "merges": sorted(str(r) for r in sheet.merged_cells.ranges),
            "heights": {str(key): dim.height for key, dim in sheet.row_dimensions.items()
                        if dim.height is not None},
            "maxRow": sheet.max_row,
            "cells": cells,
        })
    return {"sheets": sheets}


if __name__ == "__main__":
    json.dump(dump(sys.argv[1]), sys.stdout, ensure_ascii=False)
