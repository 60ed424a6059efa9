#!/usr/bin/env python3
"""make_tables.py - builds the BIG5/GB conversion tables big5gb.tbx and
gbbig5.tbx from OpenCC's character dictionaries and the code pages CP950
and GB 2312.

    tools/make_tables.py            write data/big5gb.tbx and data/gbbig5.tbx
    tools/make_tables.py --check    rebuild in memory and compare with them
    tools/make_tables.py --out DIR  write into DIR instead

Inputs: OpenCC's TSCharacters.ocd2 (traditional to simplified) and
STCharacters.ocd2 (simplified to traditional, alternatives in OpenCC's
order), exported to text with `opencc_dict -f ocd2 -t text` (Debian
packages opencc and libopencc-data: `bash scripts/deps.sh tables`), and
Python's cp950 and gb2312 codecs.

Both files are headerless arrays of 16-bit little-endian entries.

big5gb.tbx: one entry per BIG5 code, lead byte 0xA1..0xF9 with trail bytes
0x40..0x7E and 0xA1..0xFE, 157 entries per lead byte, 13973 in all.  A
BIG5 character takes OpenCC's first simplified form, or itself when OpenCC
has none (the character is written alike in both scripts); the entry is
the GB 2312 code of that form, or 0 when GB 2312 does not hold it.

gbbig5.tbx: 8178 direct entries, one per GB code, lead byte 0xA1..0xF7
with trail bytes 0xA1..0xFE, then the lists.  A GB character takes
OpenCC's traditional forms that have a BIG5 code, in OpenCC's order, or
itself when OpenCC has none and BIG5 holds it.  When OpenCC has forms but
none of them is in BIG5 while the character itself is, it keeps itself
too.  No form: 0.  One: its BIG5 code (always 0xA140 or more).  Several:
the entry number where their list begins, the list being the codes
followed by 0.

The output depends only on the dictionaries and the codecs, so the same
OpenCC data and Python give the same bytes.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

OPENCC_DIR = "/usr/share/opencc"

BIG5_LEADS = range(0xA1, 0xF9 + 1)
BIG5_TRAILS = list(range(0x40, 0x7E + 1)) + list(range(0xA1, 0xFE + 1))
GB_LEADS = range(0xA1, 0xF7 + 1)
GB_TRAILS = range(0xA1, 0xFE + 1)
BIG5_ENTRIES = len(BIG5_LEADS) * len(BIG5_TRAILS)
GB_DIRECT_ENTRIES = len(GB_LEADS) * len(GB_TRAILS)
# A direct entry below this is a list position, from it on a BIG5 code.
FIRST_BIG5_CODE = 0xA100

assert BIG5_ENTRIES == 13973 and GB_DIRECT_ENTRIES == 8178


def export_dictionary(opencc_dir, name, scratch):
    """The character dictionary `name` as {character: [forms]}."""
    tool = shutil.which("opencc_dict")
    if tool is None:
        sys.exit("make_tables: opencc_dict not found (bash scripts/deps.sh tables)")
    source = os.path.join(opencc_dir, name + ".ocd2")
    text = os.path.join(scratch, name + ".txt")
    subprocess.run([tool, "-i", source, "-o", text, "-f", "ocd2", "-t", "text"], check=True)
    forms = {}
    with open(text, encoding="utf-8") as lines:
        for line in lines:
            key, _, values = line.rstrip("\n").partition("\t")
            if len(key) == 1 and values:
                forms[key] = values.split(" ")
    return forms


def code_of(character, codec):
    """The double-byte code of `character` in `codec`, or None."""
    try:
        encoded = character.encode(codec)
    except UnicodeEncodeError:
        return None
    if len(encoded) != 2:
        return None
    return encoded[0] << 8 | encoded[1]


def character_of(code, codec):
    try:
        return bytes([code >> 8, code & 0xFF]).decode(codec)
    except UnicodeDecodeError:
        return None


def big5_to_gb(to_simplified):
    entries = []
    for lead in BIG5_LEADS:
        for trail in BIG5_TRAILS:
            traditional = character_of(lead << 8 | trail, "cp950")
            gb = None
            if traditional is not None and len(traditional) == 1:
                simplified = to_simplified.get(traditional, [traditional])[0]
                gb = code_of(simplified, "gb2312")
            entries.append(gb or 0)
    assert len(entries) == BIG5_ENTRIES
    return entries


def gb_to_big5(to_traditional):
    direct, lists = [], []
    for lead in GB_LEADS:
        for trail in GB_TRAILS:
            simplified = character_of(lead << 8 | trail, "gb2312")
            codes = []
            if simplified is not None and len(simplified) == 1:
                for form in to_traditional.get(simplified, [simplified]):
                    big5 = code_of(form, "cp950")
                    if big5 is not None and big5 not in codes:
                        codes.append(big5)
                # OpenCC lists only old variants outside BIG5 for a few
                # characters that Traditional text writes alike (床 峰 群
                # 灶 粽 have 牀 峯 羣 竈 糉): those keep themselves.
                if not codes and code_of(simplified, "cp950") is not None:
                    codes.append(code_of(simplified, "cp950"))
            if not codes:
                direct.append(0)
            elif len(codes) == 1:
                assert codes[0] >= FIRST_BIG5_CODE
                direct.append(codes[0])
            else:
                position = GB_DIRECT_ENTRIES + len(lists)
                assert 0 < position < FIRST_BIG5_CODE
                direct.append(position)
                lists.extend(codes + [0])
    assert len(direct) == GB_DIRECT_ENTRIES
    return direct + lists


def packed(entries):
    return struct.pack("<%dH" % len(entries), *entries)


def figures(big5gb, gbbig5):
    """Coverage counts of the two tables, for the log."""

    def big5_entry(code):
        lead, trail = code >> 8, code & 0xFF
        column = trail - 0x40 if trail <= 0x7E else trail - 0x62
        return (lead - 0xA1) * 157 + column

    def span(first, last):
        codes = [
            lead << 8 | trail
            for lead in range(first >> 8, (last >> 8) + 1)
            for trail in BIG5_TRAILS
            if first <= (lead << 8 | trail) <= last
        ]
        characters = [c for c in codes if character_of(c, "cp950") is not None]
        converted = [c for c in characters if big5gb[big5_entry(c)] != 0]
        return len(characters), len(converted)

    level1 = span(0xA440, 0xC67E)
    level2 = span(0xC940, 0xF9D5)
    hanzi = [
        (lead - 0xA1) * 94 + (trail - 0xA1)
        for lead in range(0xB0, 0xF7 + 1)
        for trail in GB_TRAILS
        if character_of(lead << 8 | trail, "gb2312") is not None
    ]
    with_big5 = [k for k in hanzi if gbbig5[k] != 0]
    several = [k for k in with_big5 if gbbig5[k] < FIRST_BIG5_CODE]
    return [
        "BIG5 level 1: %d of %d characters convert to GB" % (level1[1], level1[0]),
        "BIG5 level 2: %d of %d characters convert to GB" % (level2[1], level2[0]),
        "GB 2312 hanzi: %d of %d have BIG5 forms, %d of them several"
        % (len(with_big5), len(hanzi), len(several)),
        "gbbig5.tbx: %d entries, %d in lists" % (len(gbbig5), len(gbbig5) - GB_DIRECT_ENTRIES),
    ]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--opencc", default=OPENCC_DIR, help="OpenCC dictionary directory")
    parser.add_argument("--out", default=os.path.join(root, "data"), help="output directory")
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="make_tables-") as scratch:
        to_simplified = export_dictionary(args.opencc, "TSCharacters", scratch)
        to_traditional = export_dictionary(args.opencc, "STCharacters", scratch)
    big5gb = big5_to_gb(to_simplified)
    gbbig5 = gb_to_big5(to_traditional)
    tables = {"big5gb.tbx": packed(big5gb), "gbbig5.tbx": packed(gbbig5)}

    for line in figures(big5gb, gbbig5):
        print(line)
    stale = []
    for name, content in tables.items():
        path = os.path.join(args.out, name)
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != content:
                        stale.append(name)
            except FileNotFoundError:
                stale.append(name)
        else:
            with open(path, "wb") as f:
                f.write(content)
            print("wrote %s (%d bytes)" % (path, len(content)))
    if stale:
        sys.exit("make_tables: differs from the generated tables: " + ", ".join(stale))
    if args.check:
        print("tables up to date")


if __name__ == "__main__":
    main()
