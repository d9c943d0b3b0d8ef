#!/usr/bin/env python3
"""Reads one comparison in junctra-compare's three formats and checks that they agree.

Usage: compare_formats.py TEXT CSV JSON. The JSON document is the reference: every CSV
record must give its figures to the last digit written, and every text cell must show
them as rounded to the digits the table shows. Exits 1 with a message at the first
difference.
"""
import csv
import json
import re
import sys

# Every figure of a row; the text table shows some of them, named by its header.
FIGURES = ["vehicles", "delay_per_vehicle_s", "total_delay_veh_h", "split_failures",
           "arrivals_on_green", "detections_at_red", "mean_wait_for_green_s",
           "longest_wait_for_green_s", "unserved_detections", "detections", "greens", "green_s",
           "amber_s", "red_s", "delay_p95_s", "longest_queue_veh", "split_failure_share",
           "unserved_vehicles"]
# Decimals the text shows for one run (0 for counts and whole seconds).
PLACES = {"delay_per_vehicle_s": 1, "total_delay_veh_h": 2, "arrivals_on_green": 2,
          "mean_wait_for_green_s": 1, "split_failure_share": 2}


def fail(message):
    print(message)
    sys.exit(1)


def close(a, b, tolerance):
    return abs(a - b) <= tolerance


def check_csv(document, records):
    many = document["replications"] > 1
    by_key = {}
    for record in records:
        values = tuple(int(record[sweep["phase"] + ": " + sweep["time"]])
                       for sweep in document["sweeps"])
        by_key[(record["plan"], values, record["row"], record["stream"])] = record
    for result in document["results"]:
        rows = [("stream", name, None) for name in document["streams"]]
        if result["error"] is None:
            rows = [("stream", row["stream"], row) for row in result["streams"]]
        rows.append(("all", "", result.get("all")))
        for kind, stream, row in rows:
            record = by_key.pop((result["plan"], tuple(result["values"]), kind, stream))
            if result["error"] is not None:
                if record["error"] != result["error"]:
                    fail("CSV error differs: %r" % record)
                continue
            if (row["los"] or "") != record["los"]:
                fail("CSV los %r, JSON %r" % (record["los"], row["los"]))
            for figure in FIGURES:
                value = row[figure]
                parts = {"mean": None, "sd": None, "min": None, "max": None}
                if many:
                    for part in parts:
                        text = record[figure + "_" + part]
                        parts[part] = float(text) if text else None
                else:
                    text = record[figure]
                    parts["mean"] = float(text) if text else None
                if value is None:
                    if parts["mean"] is not None:
                        fail("CSV has %s where JSON has none: %r" % (figure, record))
                    continue
                expected = value if many else {"mean": value}
                for part, number in expected.items():
                    if part == "count":
                        continue
                    if parts[part] is None or not close(parts[part], number, 1e-9 * max(1, abs(number))):
                        fail("CSV %s %s is %r, JSON %r" % (figure, part, parts[part], number))
    if by_key:
        fail("CSV records that JSON lacks: %r" % list(by_key)[:3])


def text_cells(line):
    return re.split(r"\s{2,}", line.strip())


def check_cell(cell, value, many, name, where):
    shown = re.sub(r" \([+-][0-9.]+\)$", "", cell)
    if value is None:
        if shown != "-":
            fail("text shows %r where JSON has none (%s %s)" % (cell, name, where))
        return
    if many:
        match = re.fullmatch(r"(-?[0-9.]+) \u00b1 ([0-9.]+)", shown)
        if not match:
            fail("text cell %r is not 'mean \u00b1 sd' (%s)" % (cell, where))
        pairs = [(float(match.group(1)), value["mean"]), (float(match.group(2)), value["sd"])]
        tolerance = 0.05
    else:
        pairs = [(float(shown), value)]
        tolerance = 0.5 * 10 ** -PLACES.get(name, 0)
    for number, expected in pairs:
        if not close(number, expected, tolerance + 1e-9):
            fail("text shows %r for %r (%s %s)" % (cell, expected, name, where))


def check_row(cells, titles, row, many, where):
    """Checks the cells of one group of a text row against the JSON row (None: not run)."""
    for title, cell in zip(titles, cells):
        if title == "los":
            expected = row["los"] if row and row["los"] else "-"
            if cell != expected:
                fail("text shows los %r for %r (%s)" % (cell, expected, where))
            continue
        check_cell(cell, row[title] if row else None, many, title, where)


def check_text(document, text):
    many = document["replications"] > 1
    lines = text.splitlines()
    results = document["results"]
    streams = document["streams"]
    if document["sweeps"]:
        # A block per plan: "Plan NAME", the group line, the header, a row per point.
        for plan in document["plans"]:
            start = lines.index("Plan " + plan) + 3
            lead = len(document["sweeps"])
            header = text_cells(lines[start - 1])
            titles = header[lead:lead + (len(header) - lead) // (len(streams) + 1)]
            for offset, result in enumerate(r for r in results if r["plan"] == plan):
                cells = text_cells(lines[start + offset])
                if [int(c) for c in cells[:lead]] != result["values"]:
                    fail("text row %r is not point %r" % (cells, result["values"]))
                rows = result.get("streams", [None] * len(streams)) + [result.get("all")]
                for group, row in enumerate(rows):
                    begin = lead + group * len(titles)
                    check_row(cells[begin:begin + len(titles)], titles,
                              None if result["error"] else row, many, plan)
    else:
        header_at = next(i for i, line in enumerate(lines) if line.startswith("stream  "))
        header = text_cells(lines[header_at])
        titles = header[1:1 + (len(header) - 1) // len(results)]
        for offset, name in enumerate(streams + ["all streams"]):
            cells = text_cells(lines[header_at + 1 + offset])
            if cells[0] != name:
                fail("text row %r is not stream %r" % (cells, name))
            for plan_index, result in enumerate(results):
                row = None
                if result["error"] is None:
                    row = result["all"] if name == "all streams" else result["streams"][offset]
                begin = 1 + plan_index * len(titles)
                check_row(cells[begin:begin + len(titles)], titles, row, many, result["plan"])


def main():
    text_path, csv_path, json_path = sys.argv[1:4]
    with open(json_path, encoding="utf-8") as json_file:
        document = json.load(json_file)
    with open(csv_path, newline="", encoding="utf-8") as csv_file:
        records = list(csv.DictReader(csv_file))
    with open(text_path, encoding="utf-8") as text_file:
        text = text_file.read()
    if not document["results"]:
        fail("no results")
    check_csv(document, records)
    check_text(document, text)
    print("ok: %d results agree" % len(document["results"]))


main()
