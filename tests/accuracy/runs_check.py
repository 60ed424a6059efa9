#!/usr/bin/python3
"""runs_check.py - make accuracy's runs and report on a one-page corpus
(tools/make_corpus --pages 1: a Traditional Chinese page), with a stand-in
for ocrutil that reads the page perfectly, refuses its command line,
crashes or fails; Tesseract alone reads the page for real.

    /usr/bin/python3 tests/accuracy/runs_check.py SOURCE_DIR ACCURACY_SCORE RENDER_PAGE WORK_DIR

What must hold: a refusal is a missing reading (the run goes on, the goals
are not measured), a crash or an error is a broken run (exit status 1, no
results), and a perfect reading scores 1 and meets the goals it can meet
whatever Tesseract reads.
"""

import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

source, scorer = Path(sys.argv[1]), Path(sys.argv[2]).resolve()
render_page, work = Path(sys.argv[3]).resolve(), Path(sys.argv[4])

failures = []


def check(what, good, detail=""):
    if not good:
        failures.append("%s%s" % (what, ": " + detail if detail else ""))


shutil.rmtree(work, ignore_errors=True)
corpus, bin_dir = work / "corpus", work / "bin"
bin_dir.mkdir(parents=True)
made = subprocess.run([sys.executable, str(source / "tools" / "make_corpus"), "--pages", "1",
                       "--render-page", str(render_page), str(corpus)],
                      stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
if made.returncode != 0:
    sys.exit("runs_check: make_corpus failed: " + made.stderr)
page = (corpus / "manifest.tsv").read_text(encoding="utf-8").splitlines()[1].split("\t")[0]
os.symlink(scorer, bin_dir / "accuracy_score")

# The stand-in ocrutil: OCRUTIL_MODE picks what it does; a perfect reading
# is the truth text itself.
(bin_dir / "ocrutil").write_text("""#!/bin/sh
case "$OCRUTIL_MODE" in
  refuse) echo "ocrutil page: unknown option '--script' (see 'ocrutil page --help')" >&2; exit 1 ;;
  crash) kill -SEGV $$ ;;
  fail) echo "ocrutil page: cannot read 'x.pbm': no such file" >&2; exit 1 ;;
  silent) exit 0 ;;
esac
while [ $# -gt 0 ]; do [ "$1" = --out ] && out="$2"; shift; done
mkdir -p "$out" && cp "%s" "$out/text.txt"
""" % (corpus / (page + ".txt")))
(bin_dir / "ocrutil").chmod(0o755)


def run(mode):
    out = work / ("accuracy-" + mode)
    command = ["/usr/bin/python3", str(source / "tools" / "accuracy" / "run_pages.py"),
               "--corpus", str(corpus), "--bin", str(bin_dir), "--out", str(out), "--jobs", "4"]
    done = subprocess.run(command, env=dict(os.environ, OCRUTIL_MODE=mode),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return done, out


def results_of(out):
    path = out / "results.json"
    return json.loads(path.read_text(encoding="utf-8")) if path.exists() else None


def report(out):
    done = subprocess.run(["/usr/bin/python3", str(source / "tools" / "accuracy" / "report.py"),
                           str(out)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    check("report.py exits 0", done.returncode == 0, done.stderr)
    chart, table = out / "accuracy.png", out / "table.md"
    check("the chart is written", chart.exists() and chart.stat().st_size > 1000)
    return table.read_text(encoding="utf-8") if table.exists() else ""


# A perfect reading: every figure 1, the truth's characters all right.
done, out = run("read")
check("a perfect reading ends well", done.returncode == 0, done.stderr)
results = results_of(out)
readings = results["pages"][0]["readings"] if results else {}
for kind in ("ocrutil-tesseract", "ocrutil-tesseract-char"):
    got = readings.get(kind, {})
    check(kind + " scores 1", [got.get(f) for f in ("strict", "normalised", "spaced")] == [1.0] * 3,
          str(got))
    check(kind + " has every character right", set(got.get("right", "0")) == {"1"})
for kind in ("tesseract-L", "tesseract-L+eng"):
    got = readings.get(kind, {})
    check(kind + " was read and scored", got.get("status") == "ok" and got.get("chars", 0) > 20,
          str(got))
    check(kind + " ran with its language",
          got.get("command", [])[3:5] == ["-l", "chi_tra" + ("+eng" if "eng" in kind else "")])
table = report(out)
for goal in ("**met**: mean accuracy at least", "**met**: no page more than",
             "**met**: at least 99 %"):
    check("table: " + goal, goal in table, table)

# A refusal of the command line: missing, said once a kind, goals not measured.
done, out = run("refuse")
check("a refusal ends well", done.returncode == 0, done.stderr)
check("one line a missing kind", done.stdout.count("missing on 1 of 1 pages") == 2, done.stdout)
table = report(out)
check("goals not measured", table.count("**not measured**") == 5, table)
check("the table marks the reading missing", "| missing | missing |" in table, table)

# An ending without text.txt is missing too.
done, out = run("silent")
check("no text.txt is missing", done.returncode == 0 and "wrote no text.txt" in done.stdout,
      done.stdout + done.stderr)

# A crash and an error are broken runs: exit 1, each named, no results.
for mode, why in (("crash", "killed by signal 11"),
                  ("fail", "exit status 1: ocrutil page: cannot read 'x.pbm'")):
    done, out = run(mode)
    check(mode + " fails the run", done.returncode == 1, done.stdout + done.stderr)
    check(mode + " names each broken run",
          "broken run: %s, ocrutil-tesseract: %s" % (page, why) in done.stderr and
          "broken run: %s, ocrutil-tesseract-char: %s" % (page, why) in done.stderr, done.stderr)
    check(mode + " leaves no results", results_of(out) is None)

for failure in failures:
    print("runs_check: failed: " + failure)
if not failures:
    print("runs_check: every check held")
sys.exit(1 if failures else 0)
