"""junctra-report's CSV and JSON read back with Python's own readers, and their figures
checked against the text table of the same run.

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
# empty, null and zero figures all occur.
PLAN = ("3\nMain Street\nSide Street\nWalk, \"quoted\"\n3\nMain green\n*\n30 10\ngreen\nred\n"
        "red\nSide green\n20 5\nred\ngreen\nred\nAll red\n5 0\nred\nred\nred\n")
SCENARIO = "0 Side Street\n3 Main Street\n35 Side Street\n41 Walk, \"quoted\"\n70 Nobody\n"

COLUMNS = ["Stream", "Detections", "At red", "Greens", "Longest wait", "Mean wait",
           "Unserved", "Green s", "Amber s", "Red s"]
JSON_KEYS = ["name", "detections", "at_red", "greens", "longest_wait", "mean_wait",
             "unserved", "green_seconds", "amber_seconds", "red_seconds"]


def report(binary, directory, *arguments):
    with open(os.path.join(directory, "run.out"), "rb") as run:
        return subprocess.run([binary, "--config", "mainmapl.ixc", "--scenario",
                               "scenario.txt", *arguments], cwd=directory, stdin=run,
                              capture_output=True, check=True, text=True).stdout


def text_tables(text):
    """The stream tables of the text output: the run's, then each period's, as rows of
    fields (columns are at least two blanks apart)."""
    tables, current = [], None
    for line in text.splitlines():
        if line.startswith("Stream  "):
            current = []
            tables.append(current)
        elif not line or line.startswith("Detections under") or line.startswith("Phase "):
            current = None
        elif current is not None:
            current.append(re.split(r" {2,}", line))
    return tables


def json_row(stream):
    row = []
    for key in JSON_KEYS:
        value = stream[key]
        if value is None:
            row.append("-")
        elif key == "mean_wait":
            row.append("%.1f" % value)
        else:
            row.append(str(value))
    return row


def csv_tables(text):
    tables, current = [], []
    for record in csv.reader(io.StringIO(text, newline="")):
        if not record:
            tables.append(current)
            current = []
        else:
            current.append(record)
    tables.append(current)
    return tables


def check(directory, binary):
    failures = []
    text = report(binary, directory, "--period", "20")
    streams = text_tables(text)
    document = json.loads(report(binary, directory, "--format", "json", "--period", "20"))
    from_json = [[json_row(stream) for stream in document["streams"]]]
    from_json += [[json_row(stream) for stream in period["streams"]]
                  for period in document["periods"]]
    if from_json != streams:
        failures.append("JSON streams %r differ from the text's %r" % (from_json, streams))
    run_line = "Run from %d to %d s" % (document["start"], document["end"])
    if not text.startswith(run_line):
        failures.append("JSON span: %r" % run_line)

    tables = csv_tables(report(binary, directory, "--format", "csv", "--period", "20"))
    run, stream_table, phases, periods = tables
    if not text.startswith("Run from %s to %s s (%s)" % (run[1][0], run[1][1], run[1][3])):
        failures.append("CSV run %r" % run)
    if stream_table[0] != COLUMNS:
        failures.append("CSV header %r" % stream_table[0])
    dash = lambda row: [field if field else "-" for field in row]
    from_csv = [[dash(row) for row in stream_table[1:]]]
    for start in sorted({int(row[0]) for row in periods[1:]}):
        from_csv.append([dash(row[3:]) for row in periods[1:] if int(row[0]) == start])
    if from_csv != streams:
        failures.append("CSV streams %r differ from the text's %r" % (from_csv, streams))
    text_phases = [re.split(r" {2,}", line) for line in
                   text.split("\n\nPhase ")[1].split("\n\n")[0].splitlines()[1:]]
    json_phases = [[p["name"], str(p["runs"]), str(p["seconds"])] for p in document["phases"]]
    if not (text_phases == phases[1:] == json_phases):
        failures.append("phases: text %r, CSV %r, JSON %r" % (text_phases, phases[1:],
                                                              json_phases))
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
            failures += check(directory, binary)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
