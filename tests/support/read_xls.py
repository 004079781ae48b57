#!/usr/bin/python3
# Prints an .xls workbook as JSON, read by xlrd (independent of the program's own reader):
# {"sheets": [{"name": ..., "rows": [[text, ...], ...], "types": [[xlrd cell type, ...], ...]}]}
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1])
out = {"sheets": []}
for sheet in book.sheets():
    rows, types = [], []
    for r in range(sheet.nrows):
        rows.append([str(v) for v in sheet.row_values(r)])
        types.append(list(sheet.row_types(r)))
    out["sheets"].append({"name": sheet.name, "rows": rows, "types": types})
json.dump(out, sys.stdout, ensure_ascii=False)
