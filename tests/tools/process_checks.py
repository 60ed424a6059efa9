#!/usr/bin/env python3
"""process_checks - the ocrutil program itself, as a hostile user runs it.

    process_checks.py OCRUTIL FIXTURE_DIR

Each check is a one-line reproducer run against the real program, with its
real standard streams: what main() does with a full disk, a directory on
standard input, a FIFO where a file is expected; the exit status of a
batch; and that convert's memory stays flat whatever its input's size.
Each check asserts the exit status and, for a refusal, one line on
standard error.  Prints what failed and exits 1, else 0.
"""

import os
import subprocess
import sys
import tempfile

OCRUTIL = sys.argv[1]
FIXTURES = sys.argv[2]
failures = []


def run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=60):
    return subprocess.run([OCRUTIL] + args, stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, timeout=timeout)


def expect(name, result, status, err=None, out=None):
    problems = []
    if result.returncode != status:
        problems.append(f"exit {result.returncode}, expected {status}")
    got_err = result.stderr.decode("utf-8", "replace")
    wanted_err = err + "\n" if err else ""
    if err is not None and got_err != wanted_err:
        problems.append(f"stderr {got_err!r}, expected {wanted_err!r}")
    if out is not None and result.stdout != out:
        problems.append(f"stdout {result.stdout!r}, expected {out!r}")
    if problems:
        failures.append(f"{name}: " + "; ".join(problems))


def max_rss_kib(args, stdin_path):
    """The peak resident size of one run, in KiB (Linux's ru_maxrss)."""
    # Under AddressSanitizer freed blocks wait in a quarantine of 256 MiB,
    # which would grow with any work: the program's own memory is measured.
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "quarantine_size_mb=0"]))
    with open(stdin_path, "rb") as given, open(os.devnull, "wb") as nothing:
        child = subprocess.Popen([OCRUTIL] + args, stdin=given, stdout=nothing,
                                 stderr=subprocess.DEVNULL, env=env)
        _, status, usage = os.wait4(child.pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss


with tempfile.TemporaryDirectory(prefix="ocrutil-process-") as scratch:
    full = "/dev/full"
    if os.path.exists(full):
        with open(full, "wb") as disk:
            expect("match >/dev/full", run(["match", "a", "a"], stdout=disk), 1,
                   "ocrutil match: cannot write standard output: no space left on the device")
            expect("--help >/dev/full", run(["--help"], stdout=disk), 1,
                   "ocrutil: cannot write standard output: no space left on the device")
            with open(os.path.join(FIXTURES, "words.txt"), "rb") as text:
                expect("convert >/dev/full",
                       run(["convert", "--from", "big5", "--to", "utf8"], stdin=text, stdout=disk),
                       1, "ocrutil convert: cannot write standard output: no space left on the device")

    fd = os.open(scratch, os.O_RDONLY)
    try:
        expect("convert < DIRECTORY", run(["convert", "--from", "utf8", "--to", "gb"], stdin=fd),
               1, "ocrutil convert: cannot read standard input: it is a directory", b"")
    finally:
        os.close(fd)

    fifo = os.path.join(scratch, "fifo")
    os.mkfifo(fifo)
    expect("settings FIFO", run(["settings", fifo, "Paths", "Tables"], timeout=20), 1,
           f"ocrutil settings: cannot read '{fifo}': not a regular file (a pipe or a device is "
           "not read)")

    guo = os.path.join(scratch, "guo.txt")
    with open(guo, "wb") as f:
        f.write("ab國c".encode())
    with open(guo, "rb") as f:
        expect("convert 國 to gb", run(["convert", "--from", "utf8", "--to", "gb"], stdin=f), 1,
               "ocrutil convert: character U+570B at byte 3 (character 3) has no GB form "
               "(--replace writes the mark 0xA1F2 in its place)", b"ab")

    expect("match -- -5 5", run(["match", "--", "-5", "5"]), 0, "",
           b"map: -1 0\n1 of 2 bytes aligned\n")

    # A batch's exit status: 0 when every page succeeded, 3 when one failed.
    pages = os.path.join(scratch, "pages")
    os.mkdir(pages)
    with open(os.path.join(FIXTURES, "small_page.pbm"), "rb") as f:
        image = f.read()
    with open(os.path.join(FIXTURES, "small_page.truth"), "rb") as f:
        truth = f.read()
    for name in ("a", "b"):
        with open(os.path.join(pages, name + ".pbm"), "wb") as f:
            f.write(image)
    with open(os.path.join(pages, "a.truth"), "wb") as f:
        f.write(truth)
    out = os.path.join(scratch, "out")
    a_only = run(["batch", "--quiet", "--out", out, os.path.join(pages, "a.pbm")])
    expect("batch of good pages", a_only, 0, "")
    both = run(["batch", "--quiet", "--out", out, pages])
    expect("batch with a failed page", both, 3, "")
    if not both.stdout.startswith(b"2 pages: 1 ok, 1 failed; summary in "):
        failures.append(f"batch with a failed page: stdout {both.stdout!r}")

    # convert streams: 48 MiB in takes no more memory than 1 MiB in (a
    # program that held the text would take a dozen times the input).
    small, large = os.path.join(scratch, "small.txt"), os.path.join(scratch, "large.txt")
    line = ("中文 OCR 範例 " * 8 + "\n").encode()
    with open(small, "wb") as f:
        f.write(line * ((1 << 20) // len(line)))
    with open(large, "wb") as f:
        block = line * ((1 << 20) // len(line))
        for _ in range(48):
            f.write(block)
    args = ["convert", "--from", "utf8", "--to", "big5"]
    small_status, small_rss = max_rss_kib(args, small)
    large_status, large_rss = max_rss_kib(args, large)
    if small_status != 0 or large_status != 0:
        failures.append(f"convert for the memory check: exit {small_status}, {large_status}")
    elif large_rss - small_rss > 8 * 1024:
        failures.append(f"convert's memory grows with its input: {small_rss} KiB for 1 MiB, "
                        f"{large_rss} KiB for 48 MiB")
    else:
        print(f"convert: {small_rss} KiB at most for 1 MiB of input, {large_rss} KiB for 48 MiB")

for failure in failures:
    print("FAILED", failure)
sys.exit(1 if failures else 0)
