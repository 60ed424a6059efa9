#!/usr/bin/env python3
"""make_class_ii.py - the Class II lists of `ocrutil page`: for each script,
the characters its encoding holds that its pages of ordinary prose almost
never do, which a recogniser's reading should give way on.

    python3 tools/make_class_ii.py            # writes data/class_ii/*.txt
    python3 tools/make_class_ii.py --check    # compares instead of writing

A list is the union of sets of characters (below) that the script's
encoding holds, as Python's codec of that encoding says: BIG5 (tc,
code page 950), GB 2312 (sc), Shift-JIS (ja) and EUC-KR, KS X 1001
(ko).  The sets are characters of other writing systems (Greek and
Cyrillic letters, which look like Latin ones; kana on a Chinese or Korean
page; bopomofo), the box-drawing and block elements of the code tables,
and the strokes and radicals that are entries of the character sets but
not words of the language (a recogniser gives them for a broken or a thin
stroke).  One character a line, UTF-8, after a comment header.
"""

import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "data" / "class_ii"


def chars(first, last):
    return [chr(c) for c in range(first, last + 1)]


GREEK = chars(0x0391, 0x03A9) + chars(0x03B1, 0x03C9)
CYRILLIC = chars(0x0410, 0x044F) + ["\u0401", "\u0451"]
BOX_DRAWING = chars(0x2500, 0x259F)
BOPOMOFO = chars(0x3105, 0x3129)
KANA = chars(0x3041, 0x3093) + chars(0x30A1, 0x30F6)
# Strokes and radicals that stand in the character sets as characters of
# their own but make no word of ordinary prose.
STROKES = list("丨丶丿亅冂冖凵勹匚匸卩厶夂宀廴彐疒癶")

SCRIPTS = {
    "tc": ("cp950", "Traditional Chinese (BIG5)",
           [("Greek", GREEK), ("Cyrillic", CYRILLIC), ("box drawing", BOX_DRAWING),
            ("bopomofo", BOPOMOFO), ("strokes and radicals", STROKES)]),
    "sc": ("gb2312", "Simplified Chinese (GB 2312)",
           [("Greek", GREEK), ("Cyrillic", CYRILLIC), ("box drawing", BOX_DRAWING),
            ("bopomofo", BOPOMOFO), ("kana", KANA), ("strokes and radicals", STROKES)]),
    "ja": ("shift_jis", "Japanese (JIS X 0208, Shift-JIS)",
           [("Greek", GREEK), ("Cyrillic", CYRILLIC), ("box drawing", BOX_DRAWING),
            ("strokes and radicals", STROKES)]),
    "ko": ("euc_kr", "Korean (KS X 1001)",
           [("Greek", GREEK), ("Cyrillic", CYRILLIC), ("box drawing", BOX_DRAWING),
            ("kana", KANA), ("strokes and radicals", STROKES)]),
}


def double_byte(c, codec):
    try:
        return len(c.encode(codec)) == 2
    except UnicodeEncodeError:
        return False


def listing(script):
    codec, title, sets = SCRIPTS[script]
    lines = ["# Class II characters of %s pages: held by the encoding, almost never" % title,
             "# by its pages of ordinary prose.  Written by tools/make_class_ii.py;",
             "# one character a line."]
    seen = set()
    for name, members in sets:
        kept = [c for c in members if c not in seen and double_byte(c, codec)]
        seen.update(kept)
        lines.append("# %s: %d" % (name, len(kept)))
        lines.extend(kept)
    return "\n".join(lines) + "\n"


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit("usage: make_class_ii.py [--check]")
    stale = []
    for script in SCRIPTS:
        path = OUT / (script + ".txt")
        text = listing(script)
        if check:
            if not path.is_file() or path.read_text(encoding="utf-8") != text:
                stale.append(str(path))
        else:
            OUT.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
    if stale:
        sys.exit("make_class_ii.py: not as generated: " + ", ".join(stale))


if __name__ == "__main__":
    main()
