#!/usr/bin/env python3
"""make_class_ii.py - the Class II lists of `ocrutil page`: for each script,
the characters its encoding holds that its pages of ordinary prose almost
never do, which a recogniser's reading should give way on.

    python3 tools/make_class_ii.py            # writes data/class_ii/*.txt
    python3 tools/make_class_ii.py --check    # compares instead of writing

A list is the union of sets of characters (below), each kept where the
script's encoding holds it, as Python's codec of that encoding says:
BIG5 (tc, code page 950), GB 2312 (sc), Shift-JIS (ja) and EUC-KR,
KS X 1001 (ko).  The sets:
  - the second-level characters of a Chinese set that the other script's
    common set has no form of (data/big5gb.tbx and data/gbbig5.tbx give 0):
    a character neither script needs is a rare one;
  - the second-level kanji of JIS X 0208, and the hanja of KS X 1001, which
    modern Japanese and Korean prose seldom or never write;
  - the letters of other writing systems, Greek and Cyrillic (which look
    like Latin ones), kana on a Chinese or Korean page, bopomofo on a
    Simplified Chinese one;
  - the box-drawing and block elements of the code tables.
The library's filter holds the classes below 15000 only, so a set whose
classes lie above (the symbols of the BIG5 layout) is left out of that
script's list.  One character a line, UTF-8, after a comment header.
"""

import struct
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


def double_byte_range(codec, leads, trails):
    """The characters of a lead- and trail-byte range that the codec holds."""
    found = []
    for lead in leads:
        for trail in trails:
            try:
                c = bytes([lead, trail]).decode(codec)
            except UnicodeDecodeError:
                continue
            if len(c) == 1:
                found.append(c)
    return found


def table(name):
    data = (ROOT / "data" / name).read_bytes()
    return struct.unpack("<%dH" % (len(data) // 2), data)


BIG5_TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))


def big5_entry(code):
    lead, trail = code >> 8, code & 0xFF
    return (lead - 0xA1) * 157 + (trail - 0x40 if trail <= 0x7E else trail - 0x62)


def rare_big5():
    """BIG5's second level (C940..F9D5) where big5gb.tbx has no GB form."""
    big5gb = table("big5gb.tbx")
    found = []
    for c in double_byte_range("cp950", range(0xC9, 0xFA), BIG5_TRAILS):
        code = int.from_bytes(c.encode("cp950"), "big")
        if 0xC940 <= code <= 0xF9D5 and big5gb[big5_entry(code)] == 0:
            found.append(c)
    return found


def rare_gb():
    """GB 2312's second level (rows D8..F7) where gbbig5.tbx has no BIG5 form."""
    gbbig5 = table("gbbig5.tbx")
    found = []
    for c in double_byte_range("gb2312", range(0xD8, 0xF8), range(0xA1, 0xFF)):
        lead, trail = c.encode("gb2312")
        if gbbig5[(lead - 0xA1) * 94 + (trail - 0xA1)] == 0:
            found.append(c)
    return found


JIS_LEVEL_2 = double_byte_range("shift_jis", range(0x98, 0xEB), list(range(0x40, 0x7F)) +
                                list(range(0x80, 0xFD)))
JIS_LEVEL_2 = [c for c in JIS_LEVEL_2 if 0x989F <= int.from_bytes(c.encode("shift_jis"), "big")]
HANJA = double_byte_range("euc_kr", range(0xCA, 0xFE), range(0xA1, 0xFF))

SCRIPTS = {
    "tc": ("cp950", "Traditional Chinese (BIG5)",
           [("second-level characters without a GB 2312 form", rare_big5())]),
    "sc": ("gb2312", "Simplified Chinese (GB 2312)",
           [("second-level characters without a BIG5 form", rare_gb()), ("Greek", GREEK),
            ("Cyrillic", CYRILLIC), ("box drawing", BOX_DRAWING), ("bopomofo", BOPOMOFO),
            ("kana", KANA)]),
    "ja": ("shift_jis", "Japanese (JIS X 0208, Shift-JIS)",
           [("second-level kanji", JIS_LEVEL_2), ("Greek", GREEK), ("Cyrillic", CYRILLIC),
            ("box drawing", BOX_DRAWING)]),
    "ko": ("euc_kr", "Korean (KS X 1001)",
           [("hanja", HANJA), ("Greek", GREEK), ("Cyrillic", CYRILLIC),
            ("box drawing", BOX_DRAWING), ("kana", KANA)]),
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
