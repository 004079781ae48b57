#!/usr/bin/python3
# Prints an .xlsx workbook as JSON, read by openpyxl (independent of the library that wrote it):
# {"active": n, "sheets": [{"name", "header", "cells": {"A1": {"value", "type", "fill", "font", "size", "align"}}}]}
import json
import sys

import openpyxl


def rgb(colour):
    if colour is None or colour.type != "rgb" or not isinstance(colour.rgb, str):
        return ""
    return colour.rgb[-6:].upper()


book = openpyxl.load_workbook(sys.argv[1])
out = {"active": book.index(book.active), "sheets": []}
for sheet in book.worksheets:
    cells = {}
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            fill = rgb(cell.fill.fgColor) if cell.fill is not None and cell.fill.fill_type == "solid" else ""
            cells[cell.coordinate] = {
                "value": "" if cell.value is None else str(cell.value),
                "type": cell.data_type,
                "fill": fill,
                "font": rgb(cell.font.color) if cell.font is not None and cell.font.color is not None else "",
                "size": float(cell.font.sz) if cell.font is not None and cell.font.sz is not None else 0.0,
                "align": cell.alignment.horizontal or "",
            }
    out["sheets"].append({"name": sheet.title, "header": sheet.oddHeader.center.text or "", "cells": cells})
json.dump(out, sys.stdout, ensure_ascii=False)
