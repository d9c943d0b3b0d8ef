"""junctra-report's CSV and JSON read back with Python's own readers, as pandas or a
spreadsheet would read them, and every figure checked against the text tables of the same
run.

Each CSV table must be one table: one header, then records that each have a field for
every column (what csv.DictReader and pandas.read_csv need). Every figure read back from
CSV and JSON must be the one the text shows, and the periods' bounds the text's.

Usage: figures_roundtrip.py JUNCTRA JUNCTRA_REPORT EXAMPLE_DIR
"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# A plan with a phase that never runs and a scenario that leaves waits unserved, so that
# empty, null and zero figures all occur, with names that CSV must quote.
PLAN = ("3\nMain Street\nSide Street\nWalk, \"quoted\"\n3\nMain green\n*\n30 10\ngreen\nred\n"
        "red\nSide green\n20 5\nred\ngreen\nred\nAll red\n5 0\nred\nred\nred\n")
SCENARIO = "0 Side Street\n3 Main Street\n35 Side Street\n41 Walk, \"quoted\"\n70 Nobody\n"

TABLES = ["streams", "phases", "periods", "run"]


def report(binary, directory, *arguments):
    with open(os.path.join(directory, "run.out"), "rb") as run:
        return subprocess.run([binary, "--config", "mainmapl.ixc", "--scenario",
                               "scenario.txt", "--period", "20", *arguments], cwd=directory,
                              stdin=run, capture_output=True, check=True,
                              text=True).stdout


def split_row(line):
    """The fields of a text table's line: its columns are at least two blanks apart."""
    return re.split(r" {2,}", line.strip())


def text_tables(text):
    """The text's tables in order, each a (heading, header, rows) triple: the heading is
    the line that the table belongs to (the first line, or a period's)."""
    tables, heading, lines = [], None, text.split("\n")
    index = 0
    while index < len(lines):
        line = lines[index]
        if line.startswith("Run from") or line.startswith("Figures from") or \
                line.startswith("Period from"):
            heading = line
            index += 1
            continue
        if line and index > 0 and not lines[index - 1]:
            header = split_row(line)
            rows = []
            index += 1
            while index < len(lines) and lines[index] and \
                    not lines[index].startswith("Detections under"):
                rows.append(split_row(lines[index]))
                index += 1
            tables.append((heading, header, rows))
            continue
        index += 1
    return tables


def text_figures(text):
    """{(heading, table key, row key): {name: text}} for every row of every text table,
    where the table key is its header's first column and the row key its first field."""
    figures = {}
    for heading, header, rows in text_tables(text):
        for row in rows:
            entry = figures.setdefault((heading, header[0], row[0]), {})
            entry.update(zip(header[1:], row[1:]))
    return figures


def same(text, value):
    """Whether a figure read back as `value` (a CSV field, or a JSON value) is the text's."""
    if text == "-":
        return value in ("", None)
    if isinstance(value, bool) or value is None:
        return False
    if isinstance(value, (int, float)):
        try:
            return float(text) == value
        except ValueError:
            return False
    return text == value


def read_csv(text, failures, table):
    """The records of a CSV table, checked to be one table: one header, every record
    complete."""
    reader = csv.DictReader(io.StringIO(text, newline=""))
    rows = list(reader)
    header = reader.fieldnames or []
    if not header:
        failures.append("CSV %s: no header" % table)
    for number, row in enumerate(rows, 2):
        if None in row or None in row.values():
            failures.append("CSV %s, record %d: not one field per column: %r" %
                            (table, number, row))
        if list(row.values()) == header:
            failures.append("CSV %s, record %d repeats the header" % (table, number))
    return rows


def compare(what, text_row, read_row, failures, keys=()):
    if text_row is None:
        failures.append("%s: no such row in the text" % what)
        return
    for name, shown in text_row.items():
        if name not in read_row:
            failures.append("%s: %s missing" % (what, name))
        elif not same(shown, read_row[name]):
            failures.append("%s: %s is %r, the text shows %r" % (what, name, read_row[name],
                                                                shown))
    for name in keys:
        if name not in read_row:
            failures.append("%s: %s missing" % (what, name))


def span(row, prefix, clock):
    """A span as the text shows it, from the bounds that `row` (CSV or JSON) carries: its
    times of day in h:mm when both fall on whole minutes."""
    if not clock:
        return "%s to %s s" % (row[prefix + "start_s"], row[prefix + "end_s"])
    start, end = row[prefix + "start_clock"], row[prefix + "end_clock"]
    if start.endswith(":00") and end.endswith(":00"):
        start, end = start[:-3], end[:-3]
    return "%s to %s" % (start, end)


def period_heading(row, clock):
    """The text's heading of the period whose bounds `row` carries."""
    return "Period from " + span(row, "period_", clock)


def stream_key(row, name):
    return "all streams" if row.get("row") == "all" else row[name]


def check(directory, binary, clock):
    failures = []
    extra = ["--clock", "7:00"] if clock else []
    text = report(binary, directory, *extra)
    shown = text_figures(text)
    first = text.split("\n")[0]

    csvs = {table: read_csv(report(binary, directory, "--format", "csv", "--table", table,
                                   *extra), failures, table) for table in TABLES}
    run = csvs["run"][0]
    if first != "Run from %s (%s)" % (span(run, "", clock), run["end_note"]):
        failures.append("CSV run %r against the text's %r" % (run, first))
    for row in csvs["streams"]:
        key = stream_key(row, "stream")
        compare("CSV stream " + key, shown.get((first, "stream", key)), row, failures)
    for row in csvs["phases"]:
        compare("CSV phase " + row["phase"], shown.get((first, "phase", row["phase"])), row,
                failures)
    cycle = [entry for (heading, table, _), entry in shown.items() if table == "cycle_phase"]
    compare("CSV cycle", cycle[0] if cycle else None, run, failures)
    headings = [line for line in text.split("\n") if line.startswith("Period from")]
    csv_headings = []
    for row in csvs["periods"]:
        heading = period_heading(row, clock)
        if heading not in csv_headings:
            csv_headings.append(heading)
        key = stream_key(row, "stream")
        compare("CSV %s, stream %s" % (heading, key), shown.get((heading, "stream", key)), row,
                failures)
    if csv_headings != headings:
        failures.append("CSV periods %r, the text's %r" % (csv_headings, headings))

    document = json.loads(report(binary, directory, "--format", "json", *extra))
    if (document["start_s"], document["end_s"]) != (int(run["start_s"]), int(run["end_s"])):
        failures.append("JSON span %r to %r" % (document["start_s"], document["end_s"]))
    for stream in document["streams"]:
        compare("JSON stream " + stream["stream"],
                shown.get((first, "stream", stream["stream"])), stream, failures)
    compare("JSON all streams", shown.get((first, "stream", "all streams")), document["all"],
            failures)
    for phase in document["phases"]:
        compare("JSON phase " + phase["phase"], shown.get((first, "phase", phase["phase"])),
                phase, failures)
    json_headings = []
    for period in document["periods"]:
        heading = period_heading({name: str(value) for name, value in period.items()}, clock)
        json_headings.append(heading)
        for stream in period["streams"]:
            compare("JSON %s, stream %s" % (heading, stream["stream"]),
                    shown.get((heading, "stream", stream["stream"])), stream, failures)
        compare("JSON %s, all streams" % heading, shown.get((heading, "stream", "all streams")),
                period["all"], failures)
    if json_headings != headings:
        failures.append("JSON periods %r, the text's %r" % (json_headings, headings))
    return failures


def main():
    junctra, binary, example = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory() as directory:
        for plan, scenario in [(None, None), (PLAN, SCENARIO)]:
            for name in ("mainmapl.ixc", "scenario.txt"):
                shutil.copy(os.path.join(example, name), directory)
            if plan:
                with open(os.path.join(directory, "mainmapl.ixc"), "w") as out:
                    out.write(plan)
                with open(os.path.join(directory, "scenario.txt"), "w") as out:
                    out.write(scenario)
            with open(os.path.join(directory, "run.out"), "wb") as out:
                subprocess.run([junctra], cwd=directory, stdout=out, check=True)
            for clock in (False, True):
                failures += check(directory, binary, clock)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
