#!/usr/bin/python3
"""run_pages.py - reads every page of a corpus with `ocrutil page` and with
Tesseract alone, times each reading and scores it, for `make accuracy`.

    /usr/bin/python3 tools/accuracy/run_pages.py --corpus DIR --bin build/bin \\
        --out build/accuracy [--jobs N]

The corpus is manifest.tsv with <name>.pbm, <name>.truth and <name>.txt
per page.  Each page is read four ways (the readings), N at a time, each
Tesseract held to one thread (OMP_THREAD_LIMIT=1):
  ocrutil page IMG --truth T --script S --recognize tesseract|tesseract-char
      --out OUT/pages/<name>/<recogniser>        (which writes text.txt)
  tesseract IMG - -l L|L+eng --psm 6 --dpi D   (horizontal pages)
  tesseract IMG - -l L_vert|L_vert+eng --psm 5 --dpi D   (vertical pages)
with L chi_tra, chi_sim, jpn or kor.  Every reading's output, its standard
error and its wall time land in OUT/pages/<name>/; accuracy_score then
scores them against <name>.txt, and OUT/results.json holds the lot for
report.py.

A reading ocrutil refuses on its command line (an option or value it does
not know yet), or one that ends well but writes no text.txt, is missing:
one line a kind says so and the table marks it.  Any other failure (a crash,
a time-out, an error while reading, Tesseract failing) is a broken run:
each is named and the exit status is 1, with no results.json.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

LANGUAGE = {"tc": "chi_tra", "sc": "chi_sim", "ja": "jpn", "ko": "kor"}
MANIFEST_COLUMNS = ("name script direction font face size dpi skew noise scan "
                    "touching multipart").split()
RECOGNISERS = ("tesseract", "tesseract-char")
# A reading longer than this is stuck, not slow (a page takes seconds).
TIMEOUT_SECONDS = 900
# ocrutil's one-line refusals of a command line it does not know.
REFUSAL = re.compile(r"^ocrutil page: (unknown option|bad --(recognize|script) )")


class Failure(Exception):
    pass


def read_manifest(corpus):
    path = corpus / "manifest.tsv"
    try:
        rows = path.read_text(encoding="utf-8").splitlines()
    except OSError as e:
        raise Failure("cannot read %s: %s" % (path, e.strerror))
    if not rows or rows[0].split("\t") != MANIFEST_COLUMNS:
        raise Failure("%s: the header is not %s" % (path, " ".join(MANIFEST_COLUMNS)))
    pages = []
    for number, row in enumerate(rows[1:], start=2):
        if not row.strip():
            continue
        cells = row.split("\t")
        if len(cells) != len(MANIFEST_COLUMNS):
            raise Failure("%s: line %d has %d columns, not %d"
                          % (path, number, len(cells), len(MANIFEST_COLUMNS)))
        page = dict(zip(MANIFEST_COLUMNS, cells))
        if page["script"] not in LANGUAGE or page["direction"] not in ("horizontal", "vertical"):
            raise Failure("%s: line %d: script %r, direction %r"
                          % (path, number, page["script"], page["direction"]))
        for suffix in (".pbm", ".truth", ".txt"):
            if not (corpus / (page["name"] + suffix)).is_file():
                raise Failure("%s: line %d: no %s%s" % (path, number, page["name"], suffix))
        pages.append(page)
    if not pages:
        raise Failure("%s lists no page" % path)
    return pages


def tesseract_languages(page):
    base = LANGUAGE[page["script"]]
    if page["direction"] == "vertical":
        base += "_vert"
    return [base, base + "+eng"]


def readings(page, corpus, bin_dir, out):
    """The four ways a page is read: (kind, command, output file, folder)."""
    name = page["name"]
    image = str(corpus / (name + ".pbm"))
    folder = out / "pages" / name
    jobs = []
    for recogniser in RECOGNISERS:
        target = folder / recogniser
        command = [str(bin_dir / "ocrutil"), "page", image, "--truth",
                   str(corpus / (name + ".truth")), "--script", page["script"],
                   "--recognize", recogniser, "--out", str(target)]
        jobs.append(("ocrutil-" + recogniser, command, target / "text.txt", target))
    psm = "5" if page["direction"] == "vertical" else "6"
    for choice, language in zip(("tesseract-L", "tesseract-L+eng"), tesseract_languages(page)):
        target = folder / ("tesseract-" + language)
        command = ["tesseract", image, "-", "-l", language, "--psm", psm, "--dpi", page["dpi"]]
        jobs.append((choice, command, target / "text.txt", target))
    return jobs


def run_one(page, kind, command, text, target):
    """Runs one reading; its outcome as a dict (status ok, missing or broken)."""
    if target.exists():
        shutil.rmtree(target)  # nothing of an earlier run is scored as this one's
    target.mkdir(parents=True)
    environment = dict(os.environ, OMP_THREAD_LIMIT="1")
    capture_stdout = kind.startswith("tesseract-")
    start = time.monotonic()
    try:
        done = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE if capture_stdout else subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return {"status": "broken", "why": "no end after %d s" % TIMEOUT_SECONDS}
    except OSError as e:
        return {"status": "broken", "why": "cannot run %s: %s" % (command[0], e.strerror)}
    seconds = time.monotonic() - start
    (target / "stderr.txt").write_bytes(done.stderr)
    first_line = done.stderr.decode("utf-8", "replace").strip().split("\n")[0]
    if capture_stdout and done.returncode == 0:
        text.write_bytes(done.stdout)
    outcome = {"seconds": seconds, "command": command, "text": str(text)}
    if done.returncode == 0 and text.is_file():
        outcome["status"] = "ok"
    elif kind.startswith("ocrutil-") and done.returncode == 0:
        outcome.update(status="missing", why="ocrutil page wrote no text.txt")
    elif kind.startswith("ocrutil-") and done.returncode == 1 and REFUSAL.match(first_line):
        outcome.update(status="missing", why=first_line)
    elif done.returncode < 0:
        outcome.update(status="broken", why="killed by signal %d" % -done.returncode)
    else:
        outcome.update(status="broken",
                       why="exit status %d: %s" % (done.returncode, first_line or "(nothing said)"))
    return outcome


def score(page, corpus, bin_dir, outcomes):
    """accuracy_score's figures for each reading that ended well."""
    read = [kind for kind, outcome in outcomes.items() if outcome["status"] == "ok"]
    if not read:
        return
    command = [str(bin_dir / "accuracy_score"), str(corpus / (page["name"] + ".txt"))]
    command += [outcomes[kind]["text"] for kind in read]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        raise Failure("%s: %s" % (page["name"], done.stderr.decode("utf-8", "replace").strip()))
    rows = done.stdout.decode("utf-8").splitlines()
    header = rows[0].split("\t")
    for kind, row in zip(read, rows[1:]):
        cells = dict(zip(header, row.split("\t")))
        outcome = outcomes[kind]
        for column in ("chars", "strict_errors", "normalised_errors", "spaced_chars",
                       "spaced_errors"):
            outcome[column] = int(cells[column])
        for column in ("strict", "normalised", "spaced"):
            outcome[column] = float(cells[column])
        outcome["right"] = cells["right"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--corpus", required=True, type=Path)
    parser.add_argument("--bin", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    results = args.out / "results.json"
    results.unlink(missing_ok=True)
    try:
        pages = read_manifest(args.corpus)
        for program in (args.bin / "ocrutil", args.bin / "accuracy_score"):
            if not os.access(program, os.X_OK):
                raise Failure("%s is not built" % program)
        if shutil.which("tesseract") is None:
            raise Failure("no tesseract command (scripts/deps.sh demo)")
        listed = subprocess.run(["tesseract", "--list-langs"], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL).stdout.decode().split()
        for language in sorted({l for page in pages for l in tesseract_languages(page)[0:1]}):
            if language not in listed:
                raise Failure("Tesseract has no %s data (scripts/deps.sh demo)" % language)
        work = [(page, job) for page in pages
                for job in readings(page, args.corpus, args.bin, args.out)]
        print("accuracy: %d pages of %s, %d readings, %d at a time"
              % (len(pages), args.corpus, len(work), args.jobs), flush=True)
        outcomes = {page["name"]: {} for page in pages}
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = {pool.submit(run_one, page, *job): (page, job[0]) for page, job in work}
            for future in concurrent.futures.as_completed(futures):
                page, kind = futures[future]
                outcomes[page["name"]][kind] = future.result()
        broken = [(name, kind, o["why"]) for name, runs in outcomes.items()
                  for kind, o in runs.items() if o["status"] == "broken"]
        if broken:
            for name, kind, why in sorted(broken):
                print("accuracy: broken run: %s, %s: %s" % (name, kind, why), file=sys.stderr)
            raise Failure("%d broken runs (their standard error is in %s/pages/)"
                          % (len(broken), args.out))
        missing = {}
        for name, runs in outcomes.items():
            for kind, o in runs.items():
                if o["status"] == "missing":
                    missing.setdefault(kind, []).append(o["why"])
        for kind, whys in sorted(missing.items()):
            print("accuracy: %s missing on %d of %d pages (%s)"
                  % (kind, len(whys), len(pages), whys[0]))
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for future in [pool.submit(score, page, args.corpus, args.bin, outcomes[page["name"]])
                           for page in pages]:
                future.result()
    except Failure as e:
        sys.exit("accuracy: %s" % e)
    partial = results.with_suffix(".json.part")
    partial.write_text(json.dumps({"corpus": str(args.corpus), "jobs": args.jobs,
                                   "pages": [dict(page, languages=tesseract_languages(page),
                                                   readings=outcomes[page["name"]])
                                             for page in pages]}, indent=1),
                       encoding="utf-8")
    os.replace(partial, results)


if __name__ == "__main__":
    main()
