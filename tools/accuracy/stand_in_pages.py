#!/usr/bin/python3
"""stand_in_pages.py - two dozen pages in the corpus's layout, for `make
accuracy` where tools/make_corpus is not there.

    /usr/bin/python3 tools/accuracy/stand_in_pages.py OUT_DIR

Renders each text of tools/accuracy/stand_in/ (UTF-8, one page line a file
line, {XY} for two characters set touching), twice in different fonts and
sizes, with Pillow at 300 dpi into
OUT_DIR/<name>.pbm, with <name>.truth (page, line and char records, codes in
the page's encoding), <name>.txt (the text without the markup) and
manifest.tsv (the corpus's columns).  Horizontal lines run left to right;
vertical columns top to bottom, right to left, with the fonts' vertical
forms.  A wide character takes a cell of one em with its glyph centred;
a narrow one its own advance in a line, a cell of one em (upright) in a
column.  The
second of a touching pair moves back until its ink meets the first's, one
pixel deep, and the rest of the line follows it.  The same files come out
on every run.
"""

import os
import sys
import unicodedata
from pathlib import Path

import numpy as np
from PIL import Image, ImageDraw, ImageFont

DPI = 300
NOTO_SANS = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
NOTO_SERIF = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"
UMING = "/usr/share/fonts/truetype/arphic/uming.ttc"
UKAI = "/usr/share/fonts/truetype/arphic/ukai.ttc"
IPA_MINCHO = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"
IPA_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
NANUM_MYEONGJO = "/usr/share/fonts/truetype/nanum/NanumMyeongjo.ttf"

UNBATANG = "/usr/share/fonts/truetype/unfonts-core/UnBatang.ttf"
NANUM_GOTHIC = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"

# text, direction, font, face, size (points), skew (degrees, + counter-
# clockwise), noise (share of pixels flipped); the page is named for its
# text and, from its second rendering on, a letter.
PAGES = [
    ("tc-h1", "horizontal", UMING, 2, 12, 0.0, 0.0),
    ("tc-h1", "horizontal", NOTO_SANS, 3, 16, 0.0, 0.0),
    ("tc-h2", "horizontal", NOTO_SERIF, 3, 10.5, 0.8, 0.0),
    ("tc-h2", "horizontal", UKAI, 2, 12, 0.0, 0.001),
    ("tc-v1", "vertical", UKAI, 2, 16, 0.0, 0.0),
    ("tc-v1", "vertical", NOTO_SERIF, 3, 10.5, 0.0, 0.0),
    ("tc-v2", "vertical", NOTO_SANS, 3, 12, 0.0, 0.001),
    ("tc-v2", "vertical", UMING, 2, 12, -0.6, 0.0),
    ("sc-h1", "horizontal", NOTO_SANS, 2, 12, 0.0, 0.0),
    ("sc-h1", "horizontal", UKAI, 0, 10.5, 0.0, 0.0),
    ("sc-h2", "horizontal", UMING, 0, 16, -1.2, 0.0),
    ("sc-h2", "horizontal", NOTO_SERIF, 2, 12, 0.0, 0.001),
    ("ja-h1", "horizontal", IPA_MINCHO, 0, 12, 0.0, 0.0),
    ("ja-h1", "horizontal", NOTO_SANS, 0, 16, 0.0, 0.0),
    ("ja-h2", "horizontal", IPA_GOTHIC, 0, 10.5, 0.0, 0.001),
    ("ja-h2", "horizontal", NOTO_SERIF, 0, 12, 1.0, 0.0),
    ("ja-v1", "vertical", NOTO_SERIF, 0, 12, 0.0, 0.0),
    ("ja-v1", "vertical", IPA_GOTHIC, 0, 10.5, 0.0, 0.001),
    ("ja-v2", "vertical", IPA_MINCHO, 0, 16, 0.5, 0.0),
    ("ja-v2", "vertical", NOTO_SANS, 0, 12, 0.0, 0.0),
    ("ko-h1", "horizontal", NANUM_MYEONGJO, 0, 12, 0.0, 0.0),
    ("ko-h1", "horizontal", UNBATANG, 0, 16, 0.0, 0.001),
    ("ko-h2", "horizontal", NOTO_SANS, 1, 10.5, 0.0, 0.001),
    ("ko-h2", "horizontal", NANUM_GOTHIC, 0, 12, -0.8, 0.0),
]

# The page's encoding per script, as the truth's codes are written.
ENCODING = {"tc": "big5", "sc": "gb2312", "ja": "shift_jis", "ko": "euc_kr"}

MANIFEST_COLUMNS = ("name script direction font face size dpi skew noise scan "
                    "touching multipart").split()


def is_wide(ch):
    return unicodedata.east_asian_width(ch) in ("W", "F")


def parse(line):
    """The characters of a text line and, for each, whether it touches the next."""
    chars, touches = [], []
    i = 0
    while i < len(line):
        if line[i] == "{" and i + 3 < len(line) and line[i + 3] == "}":
            chars += [line[i + 1], line[i + 2]]
            touches += [True, False]
            i += 4
        else:
            chars.append(line[i])
            touches.append(False)
            i += 1
    return chars, touches


class Glyphs:
    """Each character's ink as a boolean array and its offset from the pen."""

    def __init__(self, font_path, face, em, vertical):
        self.font = ImageFont.truetype(font_path, em, index=face)
        self.em = em
        self.features = ["vert"] if vertical else None
        self.cache = {}

    def get(self, ch):
        if ch not in self.cache:
            pad = self.em
            canvas = Image.new("L", (3 * self.em, 3 * self.em), 0)
            draw = ImageDraw.Draw(canvas)
            draw.fontmode = "1"
            draw.text((pad, 2 * pad), ch, font=self.font, fill=255, anchor="ls",
                      features=self.features)
            ink = np.array(canvas) > 127
            rows, cols = np.nonzero(ink)
            if len(rows) == 0:
                self.cache[ch] = (None, 0, 0)
            else:
                y0, x0 = rows.min(), cols.min()
                mask = ink[y0:rows.max() + 1, x0:cols.max() + 1]
                self.cache[ch] = (mask, int(x0 - pad), int(y0 - 2 * pad))
        return self.cache[ch]

    def advance(self, ch):
        return self.font.getlength(ch, features=self.features)


def splits_apart(mask):
    """Whether a blank column cuts the glyph in parts (a character that can come apart)."""
    columns = np.nonzero(mask.any(axis=0))[0]
    return len(columns) > 0 and columns[-1] - columns[0] + 1 > len(columns)


def lay_out(lines, glyphs, em, vertical):
    """Each line's placed glyphs and the page's size.

    A glyph is placed first in its line's own frame (the line starts at 0
    along it, its cells at 0 across it), then moved onto the page."""
    margin = 2 * em
    pitch = em * 8 // 5
    longest = 0
    placed = []
    for n, line in enumerate(lines, start=1):
        chars, touches = parse(line)
        pen = 0
        items = []
        for ch, touch in zip(chars, touches):
            mask, dx, dy = (None, 0, 0) if ch.isspace() else glyphs.get(ch)
            if ch == "\u3000" or (vertical and ch != " ") or is_wide(ch):
                step = em
            elif ch == " ":
                step = em // 2 if vertical else round(glyphs.advance(" "))
            else:
                step = round(glyphs.advance(ch))
            item = {"ch": ch, "line": n, "mask": mask, "start": pen, "step": step, "dx": dx,
                    "dy": dy, "touch": touch, "boundary": None, "x": 0, "y": 0}
            if mask is not None:
                item["advance"] = glyphs.advance(ch)
            items.append(item)
            pen += step
        for item in items:
            place(item, em, vertical)
        # Touching pairs: the second glyph, and the rest of the line after
        # it, moves back until the two inks overlap by one pixel.
        for i, a in enumerate(items[:-1]):
            b = items[i + 1]
            if not a["touch"] or a["mask"] is None or b["mask"] is None:
                continue
            gap = ink_gap(a, b, vertical)
            if gap is None:
                continue
            for later in items[i + 1:]:
                later["start"] -= gap + 1
                later["x" if not vertical else "y"] -= gap + 1
            pen -= gap + 1
            a["boundary"] = meeting(a, vertical)
        longest = max(longest, pen)
        placed.append(items)
    count = len(lines)
    if vertical:
        width = 2 * margin + (count - 1) * pitch + em
        height = 2 * margin + longest
    else:
        width = 2 * margin + longest
        height = 2 * margin + (count - 1) * pitch + em
    for items in placed:
        for item in items:
            n = item["line"] - 1
            if vertical:
                across, along = width - margin - n * pitch - em, margin
                x0, y0 = across, along + item["start"]
                item["cell"] = (x0, y0, x0 + em - 1, y0 + item["step"] - 1)
                item["x"] += across
                item["y"] += along
            else:
                along, across = margin, margin + n * pitch
                x0, y0 = along + item["start"], across
                item["cell"] = (x0, y0, x0 + item["step"] - 1, y0 + em - 1)
                item["x"] += along
                item["y"] += across
            if item["boundary"] is not None:
                item["boundary"] += along
    return placed, width, height


def place(item, em, vertical):
    """The glyph's top-left ink pixel in its line's frame: a wide glyph where
    its font sets it in a cell of one em (so vertical punctuation keeps its
    corner), a narrow one from its pen position, or centred across a column."""
    if item["mask"] is None:
        return
    height, width = item["mask"].shape
    baseline = em * 22 // 25  # the ideographic em box's baseline
    if is_wide(item["ch"]):
        offset = (em - round(item["advance"])) // 2 + item["dx"]
    elif vertical:
        offset = (em - width) // 2
    else:
        offset = item["dx"]
    if vertical:
        item["x"], item["y"] = offset, item["start"] + baseline + item["dy"]
    else:
        item["x"], item["y"] = item["start"] + offset, baseline + item["dy"]


def ink_gap(a, b, vertical):
    """Free pixels between two glyphs along the line where both have ink, or None."""
    ma, mb = a["mask"], b["mask"]
    if vertical:
        ma, mb = ma.T, mb.T
        ax, ay, bx, by = a["y"], a["x"], b["y"], b["x"]
    else:
        ax, ay, bx, by = a["x"], a["y"], b["x"], b["y"]
    best = None
    for row in range(max(ay, by), min(ay + ma.shape[0], by + mb.shape[0])):
        ra, rb = np.nonzero(ma[row - ay])[0], np.nonzero(mb[row - by])[0]
        if len(ra) and len(rb):
            gap = (bx + rb.min()) - (ax + ra.max()) - 1
            best = gap if best is None else min(best, gap)
    return best


def meeting(a, vertical):
    """The column (row, in a column of text) where the first glyph's ink ends."""
    return (a["y"] + a["mask"].shape[0] - 1) if vertical else (a["x"] + a["mask"].shape[1] - 1)


def code_of(ch, encoding):
    raw = ch.encode(encoding)
    return "%04X" % int.from_bytes(raw, "big")


def rotate_box(box, angle, centre):
    x0, y0, x1, y1 = box
    t = np.radians(angle)
    cx, cy = centre
    xs, ys = [], []
    for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        # Counter-clockwise on the page (y grows downward).
        dx, dy = x - cx, y - cy
        xs.append(cx + dx * np.cos(t) + dy * np.sin(t))
        ys.append(cy - dx * np.sin(t) + dy * np.cos(t))
    return (int(np.floor(min(xs))), int(np.floor(min(ys))),
            int(np.ceil(max(xs))), int(np.ceil(max(ys))))


def render(name, text_name, direction, font_path, face, size, skew, noise, texts, out):
    script = text_name.split("-")[0]
    vertical = direction == "vertical"
    em = round(size * DPI / 72)
    lines = (texts / (text_name + ".txt")).read_text(encoding="utf-8").splitlines()
    glyphs = Glyphs(font_path, face, em, vertical)
    placed, width, height = lay_out(lines, glyphs, em, vertical)
    page = np.zeros((height, width), dtype=bool)
    multipart = False
    for line_items in placed:
        for item in line_items:
            mask = item["mask"]
            if mask is None:
                continue
            multipart |= splits_apart(mask)
            h, w = mask.shape
            page[item["y"]:item["y"] + h, item["x"]:item["x"] + w] |= mask
    image = Image.fromarray(np.where(page, 0, 255).astype(np.uint8), "L")
    centre = (width / 2, height / 2)
    if skew:
        image = image.rotate(skew, resample=Image.NEAREST, fillcolor=255, center=centre)
    ink = np.array(image) < 128
    if noise:
        flips = np.random.default_rng(sum(map(ord, name))).random(ink.shape) < noise
        ink ^= flips
    Image.fromarray(np.where(ink, 0, 255).astype(np.uint8), "L").convert("1").save(
        out / (name + ".pbm"))

    def box(b):
        return rotate_box(b, skew, centre) if skew else b

    records = ["page %d %d %d" % (width, height, DPI)]
    encoding = ENCODING[script]
    for n, line_items in enumerate(placed, start=1):
        cells = [item["cell"] for item in line_items]
        x0, y0 = min(c[0] for c in cells), min(c[1] for c in cells)
        x1, y1 = max(c[2] for c in cells), max(c[3] for c in cells)
        records.append("line %d %d %d %d %d" % ((n,) + box((x0, y0, x1, y1))))
        for item in line_items:
            if item["mask"] is None:
                b = item["cell"]
            else:
                h, w = item["mask"].shape
                b = (item["x"], item["y"], item["x"] + w - 1, item["y"] + h - 1)
            boundary = "-" if item["boundary"] is None else str(item["boundary"])
            records.append("char %d %s %d %d %d %d %s" % ((n, code_of(item["ch"], encoding)) +
                                                          box(b) + (boundary,)))
    (out / (name + ".truth")).write_text("\n".join(records) + "\n", encoding="ascii")
    text = "\n".join("".join(parse(line)[0]) for line in lines) + "\n"
    (out / (name + ".txt")).write_text(text, encoding="utf-8")
    touching = any("{" in line for line in lines)
    return [name, script, direction, font_path, str(face), "%g" % size, str(DPI), "%g" % skew,
            "%g" % noise, "no", "yes" if touching else "no", "yes" if multipart else "no"]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: stand_in_pages.py OUT_DIR")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    texts = Path(__file__).resolve().parent / "stand_in"
    rows, seen = [], {}
    for page in PAGES:
        renderings = seen[page[0]] = seen.get(page[0], 0) + 1
        name = page[0] + ("" if renderings == 1 else "abcdefgh"[renderings - 1])
        rows.append(render(name, *page, texts, out))
    manifest = out / "manifest.tsv"
    temporary = manifest.with_suffix(".tsv.part")
    temporary.write_text("\n".join("\t".join(r) for r in [MANIFEST_COLUMNS] + rows) + "\n",
                         encoding="utf-8")
    os.replace(temporary, manifest)


if __name__ == "__main__":
    main()
