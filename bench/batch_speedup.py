#!/usr/bin/env python3
"""batch_speedup - pages a second of `ocrutil batch` by the number of workers.

    bench/batch_speedup.py [--ocrutil PROGRAM] [--render-page PROGRAM]
                           [--corpus DIR] [--jobs 1,2,4,C] [--pages-per-worker 16]
                           [--work DIR]

Renders the accuracy corpus (tools/make_corpus --pages N, N = 16 pages for
each worker of the largest run, kept in WORK/corpus between runs) unless
--corpus names a folder of pages with their truths, then runs
`ocrutil batch --recognize truth --quiet -j J` over it for J = 1, 2, 4 and
the cores, and prints a table: pages, seconds, pages a second, the speed-up
over one worker and its share of the ideal (J times).  The goal is at least
0.8 of the ideal speed-up up to the cores.  The machine's load average is
printed before and after: on a shared machine other work takes cores from
the batch, and the table is only as good as the cores it had.

Every page is counted whether it succeeded or not (the summary's failed
pages are told): the batch's work per page is the same either way up to
the point where a page fails, so a corpus the tool cannot read yet
measures little; the table says how many pages went through.
"""

import argparse
import csv
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOAL = 0.8


def corpus_pages(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith((".pbm", ".png", ".tif")))


def make_corpus(render_page, folder, pages):
    manifest = os.path.join(folder, "manifest.tsv")
    if os.path.exists(manifest) and len(corpus_pages(folder)) == pages:
        return
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_corpus"), "--pages",
                    str(pages), "--render-page", render_page, folder], check=True)


def run_batch(ocrutil, corpus, jobs, out):
    shutil.rmtree(out, ignore_errors=True)
    start = time.monotonic()
    done = subprocess.run([ocrutil, "batch", "--recognize", "truth", "--quiet", "-j", str(jobs),
                           "--out", out, corpus], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    seconds = time.monotonic() - start
    if done.returncode not in (0, 3):
        sys.exit(f"batch_speedup: ocrutil batch -j {jobs} could not run: "
                 f"{done.stderr.decode(errors='replace').strip()}")
    with open(os.path.join(out, "summary.csv"), newline="") as f:
        rows = list(csv.DictReader(f))
    return seconds, len(rows), sum(r["status"] == "ok" for r in rows)


def main():
    cores = os.cpu_count() or 1
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ocrutil", default=os.path.join(ROOT, "build-bench", "bin", "ocrutil"))
    parser.add_argument("--render-page",
                        default=os.path.join(ROOT, "build-bench", "bin", "render_page"))
    parser.add_argument("--corpus", help="a folder of pages and truths to read instead")
    parser.add_argument("--jobs", default=f"1,2,4,{cores}",
                        help=f"the worker counts, comma-separated (default 1,2,4,{cores})")
    parser.add_argument("--pages-per-worker", type=int, default=16)
    parser.add_argument("--work", default=os.path.join(ROOT, "build-bench", "batch"))
    args = parser.parse_args()
    jobs = sorted({int(j) for j in args.jobs.split(",") if j.strip()})
    if not jobs or jobs[0] < 1:
        sys.exit("batch_speedup: --jobs takes worker counts of 1 or more")
    if jobs[0] != 1:
        jobs.insert(0, 1)

    os.makedirs(args.work, exist_ok=True)
    corpus = args.corpus
    if corpus is None:
        corpus = os.path.join(args.work, "corpus")
        make_corpus(args.render_page, corpus, args.pages_per_worker * jobs[-1])

    load_before = os.getloadavg()
    print(f"ocrutil batch on {len(corpus_pages(corpus))} pages of {corpus}, {cores} cores, "
          f"load average {load_before[0]:.2f} {load_before[1]:.2f} {load_before[2]:.2f} before")
    print()
    print("| workers | pages | ok | seconds | pages/s | speed-up | of the ideal |")
    print("|---:|---:|---:|---:|---:|---:|---:|")
    base = None
    met = True
    for j in jobs:
        seconds, pages, ok = run_batch(args.ocrutil, corpus, j, os.path.join(args.work, f"out-{j}"))
        rate = pages / seconds if seconds > 0 else 0.0
        base = base or rate
        speedup = rate / base if base else 0.0
        share = speedup / j
        if j <= cores and share < GOAL:
            met = False
        print(f"| {j} | {pages} | {ok} | {seconds:.2f} | {rate:.1f} | {speedup:.2f} | {share:.2f} |")
    load_after = os.getloadavg()
    print()
    reach = "" if jobs[-1] >= cores else f", measured up to {jobs[-1]} of the {cores} cores"
    print(f"load average {load_after[0]:.2f} {load_after[1]:.2f} {load_after[2]:.2f} after; "
          f"goal (at least {GOAL} of the ideal speed-up up to the cores): "
          f"{'met' if met else 'not met'}{reach}")


if __name__ == "__main__":
    main()
