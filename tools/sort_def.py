#!/usr/bin/env python3
"""Rewrites src/platform/win32/ocrutil.def in the order and families of
data/exports.txt, keeping exactly the names it already holds (also from
both sides of a merge conflict).  Usage: tools/sort_def.py"""
import pathlib
import re

root = pathlib.Path(__file__).resolve().parent.parent
def_path = root / "src/platform/win32/ocrutil.def"
lines = def_path.read_text().splitlines()

held = set()
in_exports = False
for line in lines:
    text = line.split(";", 1)[0].strip()
    if text == "EXPORTS":
        in_exports = True
        continue
    if in_exports and text and not re.match(r"^(<<<<<<<|=======|>>>>>>>)", text):
        held.add(re.split(r"[\s=@]", text)[0])

header = []
for line in lines:
    if line.strip() == "EXPORTS":
        break
    header.append(line)

out = header + ["EXPORTS"]
family = None
pending_family = None
for line in (root / "data/exports.txt").read_text().splitlines():
    if line.startswith("#"):
        pending_family = line[1:].strip()
        continue
    name = line.strip()
    if not name or name not in held:
        continue
    if pending_family != family:
        out.append(f"    ; {pending_family}")
        family = pending_family
    out.append("    TracePageInformation = OCR_Timer" if name == "TracePageInformation" else f"    {name}")
    held.discard(name)

if held:
    raise SystemExit(f"not on the published list: {sorted(held)}")
def_path.write_text("\n".join(out) + "\n")
