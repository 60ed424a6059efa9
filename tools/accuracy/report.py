#!/usr/bin/python3
"""report.py - build/accuracy/table.md and accuracy.png from the scored
readings of run_pages.py, for `make accuracy`.

    /usr/bin/python3 tools/accuracy/report.py build/accuracy

The table gives per script and direction, then per page, each reading's
three accuracies (strict and normalised with whitespace removed, spaced)
and its seconds a page (and per page, of the characters Tesseract alone
reads right, the share each reading of ocrutil page keeps), beside
"Tesseract alone": for each script and
direction, the better of Tesseract's two language choices (L or L+eng) by
mean strict accuracy (then normalised), the choice a user would make for
those pages.  The goals section checks the goals for `ocrutil page
--recognize tesseract` against it and marks each met or not met; an unmet
goal is a measurement, not a failure.  The chart has a panel per script
and direction with each reading's three accuracies.
"""

import json
import os
import statistics
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

KINDS = ("ocrutil-tesseract", "ocrutil-tesseract-char", "tesseract-L", "tesseract-L+eng")
FIGURES = ("strict", "normalised", "spaced")
SCRIPT_ORDER = ("tc", "sc", "ja", "ko")
SCRIPT_NAME = {"tc": "Traditional Chinese", "sc": "Simplified Chinese", "ja": "Japanese",
               "ko": "Korean"}
OURS = "ocrutil-tesseract"
# The goals, as the issue sets them.
TOUCHING_LEAD_POINTS = 2.0
PAGE_SLACK_POINTS = 1.0
KEPT_SHARE = 0.99
TIME_RATIO = 1.3


def pct(value):
    return "%.1f" % (100 * value)


def group_key(page):
    return (SCRIPT_ORDER.index(page["script"]), page["direction"] != "horizontal")


def group_name(group):
    script, direction = group
    return "%s %s" % (script, direction)


def kind_label(kind, languages):
    if kind.startswith("ocrutil-"):
        return "ocrutil page (%s)" % kind[len("ocrutil-"):]
    return "Tesseract " + (languages[0] if kind == "tesseract-L" else languages[1])


def languages_of(page):
    return page["languages"]


def ok(page, kind):
    return page["readings"].get(kind, {}).get("status") == "ok"


def mean(pages, kind, figure):
    values = [p["readings"][kind][figure] for p in pages if ok(p, kind)]
    return statistics.fmean(values) if values else None


def choose_tesseract(pages):
    """The better of Tesseract's two language choices over these pages."""
    def key(kind):
        return (mean(pages, kind, "strict"), mean(pages, kind, "normalised"))
    return max(("tesseract-L", "tesseract-L+eng"), key=key)  # ties keep L


def ones(mask):
    return mask.count("1")


def both(a, b):
    return sum(1 for x, y in zip(a, b) if x == "1" and y == "1")


class Report:
    def __init__(self, results):
        self.results = results
        self.pages = sorted(results["pages"], key=group_key)
        self.groups = {}
        for page in self.pages:
            self.groups.setdefault((page["script"], page["direction"]), []).append(page)
        self.reference = {g: choose_tesseract(ps) for g, ps in self.groups.items()}
        self.missing = {k: [p["name"] for p in self.pages if not ok(p, k)] for k in KINDS}

    def cell(self, pages, kind):
        got = [p for p in pages if ok(p, kind)]
        if not got:
            return "missing"
        text = " / ".join(pct(mean(got, kind, f)) for f in FIGURES)
        text += " · %.2f s" % mean(got, kind, "seconds")
        if len(got) < len(pages):
            text += " (%d of %d pages)" % (len(got), len(pages))
        return text

    def group_table(self):
        lines = ["| script, direction | pages | " +
                 " | ".join(kind_label(k, ("L", "L+eng")) for k in KINDS) +
                 " | Tesseract alone |",
                 "|---|---:|" + "---|" * (len(KINDS) + 1)]
        for group, pages in self.groups.items():
            reference = self.reference[group]
            chosen = kind_label(reference, languages_of(pages[0]))
            cells = [self.cell(pages, k) for k in KINDS]
            lines.append("| %s | %d | %s | %s (%s) |" % (
                group_name(group), len(pages), " | ".join(cells), self.cell(pages, reference),
                chosen[len("Tesseract "):]))
        return lines

    def page_table(self):
        ours = [k for k in KINDS if k.startswith("ocrutil-")]
        lines = ["| page | script, direction | font | size | skew | noise | scan | touching | " +
                 " | ".join(kind_label(k, ("L", "L+eng")) for k in KINDS) + " | kept, % (" +
                 " / ".join(k[len("ocrutil-"):] for k in ours) + ") |",
                 "|---|---|---|---:|---:|---:|---|---|" + "---|" * len(KINDS) + "---|"]
        for page in self.pages:
            cells = []
            for kind in KINDS:
                cell = self.cell([page], kind)
                if kind == self.reference[(page["script"], page["direction"])]:
                    cell = "**%s**" % cell
                cells.append(cell)
            font = Path(page["font"]).name + ("" if page["face"] in ("", "0") else
                                              ":" + page["face"])
            # Of the characters Tesseract alone reads right, the share each
            # reading of ocrutil page reads right too.
            reference = page["readings"][self.reference[(page["script"], page["direction"])]]
            kept = []
            for kind in ours:
                if ok(page, kind) and ones(reference["right"]):
                    kept.append("%.1f" % (100 * both(reference["right"],
                                                     page["readings"][kind]["right"]) /
                                          ones(reference["right"])))
                else:
                    kept.append("-")
            lines.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
                page["name"], group_name((page["script"], page["direction"])), font,
                page["size"], page["skew"], page["noise"], page["scan"], page["touching"],
                " | ".join(cells), " / ".join(kept)))
        return lines

    def goals(self):
        """Each goal: (what, met or None when it cannot be measured, detail lines)."""
        if self.missing[OURS]:
            why = "not measured: %s is missing on %d of %d pages" % (
                kind_label(OURS, ()), len(self.missing[OURS]), len(self.pages))
            return [(goal, None, [why]) for goal in (
                "mean accuracy at least Tesseract alone's, every script and direction, strict "
                "and normalised",
                "pages with touching pairs: at least %g points above" % TOUCHING_LEAD_POINTS,
                "no page more than %g point below" % PAGE_SLACK_POINTS,
                "at least %g %% of the characters Tesseract alone reads right kept"
                % (100 * KEPT_SHARE),
                "page time at most %gx Tesseract alone's" % TIME_RATIO)]
        out = []

        def versus(pages, group, lead):
            reference = self.reference[group]
            met, parts = True, []
            for figure in ("strict", "normalised"):
                ours, theirs = mean(pages, OURS, figure), mean(pages, reference, figure)
                good = ours - theirs >= lead / 100 - 1e-12
                met &= good
                parts.append("%s %s vs %s (%+.1f)" % (figure, pct(ours), pct(theirs),
                                                     100 * (ours - theirs)))
            return met, "%s: %s" % (group_name(group), ", ".join(parts))

        details, met = [], True
        for group, pages in self.groups.items():
            good, line = versus(pages, group, 0.0)
            met &= good
            details.append(line)
        out.append(("mean accuracy at least Tesseract alone's, every script and direction, "
                    "strict and normalised", met, details))

        details, met, measured = [], True, False
        for group, pages in self.groups.items():
            touching = [p for p in pages if p["touching"] == "yes"]
            if not touching:
                details.append("%s: no page with touching pairs" % group_name(group))
                continue
            measured = True
            good, line = versus(touching, group, TOUCHING_LEAD_POINTS)
            met &= good
            details.append(line + " on %d pages" % len(touching))
        out.append(("pages with touching pairs: at least %g points above, strict and normalised"
                    % TOUCHING_LEAD_POINTS, met if measured else None, details))

        below = []
        for page in self.pages:
            reference = self.reference[(page["script"], page["direction"])]
            for figure in ("strict", "normalised"):
                gap = page["readings"][reference][figure] - page["readings"][OURS][figure]
                if gap > PAGE_SLACK_POINTS / 100 + 1e-12:
                    below.append("%s: %s %s vs %s (%.1f points below)" % (
                        page["name"], figure, pct(page["readings"][OURS][figure]),
                        pct(page["readings"][reference][figure]), 100 * gap))
        out.append(("no page more than %g point below, strict and normalised"
                    % PAGE_SLACK_POINTS, not below,
                    below or ["every page within %g point" % PAGE_SLACK_POINTS]))

        details, kept_all, right_all = [], 0, 0
        for group, pages in self.groups.items():
            reference = self.reference[group]
            kept = sum(both(p["readings"][reference]["right"], p["readings"][OURS]["right"])
                       for p in pages)
            right = sum(ones(p["readings"][reference]["right"]) for p in pages)
            kept_all, right_all = kept_all + kept, right_all + right
            details.append("%s: %d of %d (%.2f %%)" % (group_name(group), kept, right,
                                                       100 * kept / max(right, 1)))
        share = kept_all / max(right_all, 1)
        details.append("all pages: %d of %d (%.2f %%)" % (kept_all, right_all, 100 * share))
        out.append(("at least %g %% of the characters Tesseract alone reads right read right "
                    "too" % (100 * KEPT_SHARE), share >= KEPT_SHARE, details))

        ratios = []
        for page in self.pages:
            reference = self.reference[(page["script"], page["direction"])]
            ratios.append((page["readings"][OURS]["seconds"] /
                           page["readings"][reference]["seconds"], page["name"]))
        over = [r for r in ratios if r[0] > TIME_RATIO]
        ours_total = sum(p["readings"][OURS]["seconds"] for p in self.pages)
        theirs_total = sum(p["readings"][self.reference[(p["script"], p["direction"])]]
                           ["seconds"] for p in self.pages)
        worst = max(ratios)
        details = ["all pages: %.1f s vs %.1f s (%.2fx); median page %.2fx, worst %.2fx (%s)"
                   % (ours_total, theirs_total, ours_total / theirs_total,
                      statistics.median(r for r, _ in ratios), worst[0], worst[1])]
        if over:
            details.append("over %gx: %s" % (TIME_RATIO, ", ".join(
                "%s %.2fx" % (name, r) for r, name in sorted(over, reverse=True))))
        out.append(("page time at most %gx Tesseract alone's on the same page" % TIME_RATIO,
                    not over, details))
        return out

    def language_choice(self):
        lines = []
        for group, pages in self.groups.items():
            plain, with_eng = languages_of(pages[0])
            gaps = ", ".join("%s %+.1f" % (f, 100 * (mean(pages, "tesseract-L+eng", f) -
                                                      mean(pages, "tesseract-L", f)))
                             for f in FIGURES)
            time = mean(pages, "tesseract-L+eng", "seconds") / mean(pages, "tesseract-L",
                                                                    "seconds")
            lines.append("- %s: %s reads better (%s against %s: %s points; %.2fx the time)" % (
                group_name(group), kind_label(self.reference[group], (plain, with_eng)),
                with_eng, plain, gaps, time))
        return lines

    def markdown(self):
        corpus = self.results["corpus"]
        lines = ["# Accuracy: `ocrutil page` against Tesseract alone", "",
                 "%d pages of `%s`, read %d at a time (seconds are wall time a page, with "
                 "Tesseract held to one thread). Each cell: character accuracy in per cent, "
                 "strict / normalised / spaced, then seconds a page. Accuracy is 1 - edit "
                 "distance / truth length; strict and normalised (full-width ASCII forms as "
                 "ASCII) with all whitespace removed; spaced is normalised with each run of "
                 "whitespace (and each line end) one space. Tesseract alone is the `tesseract` "
                 "command (`--psm 6` horizontal, `--psm 5` with the `_vert` packs vertical); "
                 "its column is the better of its two language choices for the script and "
                 "direction (by mean strict accuracy), in bold in the page table."
                 % (len(self.pages), corpus, self.results["jobs"]), ""]
        for kind in KINDS:
            if self.missing[kind]:
                lines.append("- %s: missing on %d of %d pages (%s)." % (
                    kind_label(kind, ("L", "L+eng")), len(self.missing[kind]), len(self.pages),
                    next(p["readings"][kind].get("why", "") for p in self.pages
                         if not ok(p, kind))))
        lines += ["", "## Goals (ocrutil page --recognize tesseract)", ""]
        for what, met, details in self.goals():
            state = "not measured" if met is None else ("met" if met else "not met")
            lines.append("- **%s**: %s" % (state, what))
            lines += ["  - %s" % d for d in details]
        lines += ["", "## Tesseract's language choice (L against L+eng)", ""]
        lines += self.language_choice()
        lines += ["", "## Per script and direction (mean over the pages)", ""]
        lines += self.group_table()
        lines += ["", "## Per page", ""]
        lines += self.page_table()
        return "\n".join(lines) + "\n"

    def chart(self, path):
        groups = list(self.groups.items())
        columns = min(3, len(groups))
        rows = (len(groups) + columns - 1) // columns
        figure, axes = plt.subplots(rows, columns, figsize=(5.2 * columns, 3.9 * rows),
                                    squeeze=False)
        width = 0.26
        colours = {"strict": "#33658a", "normalised": "#86bbd8", "spaced": "#f6ae2d"}
        for index, (group, pages) in enumerate(groups):
            axis = axes[index // columns][index % columns]
            languages = languages_of(pages[0])
            labels = []
            for x, kind in enumerate(KINDS):
                label = kind_label(kind, languages).replace(" (", "\n(").replace(
                    "Tesseract ", "Tesseract\n")
                if kind == self.reference[group]:
                    label += " *"
                labels.append(label)
                if not any(ok(p, kind) for p in pages):
                    axis.text(x, 2, "missing", ha="center", va="bottom", rotation=90,
                              fontsize=8, color="#777777")
                    continue
                for k, fig in enumerate(FIGURES):
                    value = 100 * mean(pages, kind, fig)
                    at = x + (k - 1) * width
                    axis.bar(at, max(value, 0), width, color=colours[fig])
                    # The figure on the bar: differences of a point or two
                    # do not show in the bars' heights.
                    inside = value > 25
                    axis.text(at, value - 1.5 if inside else max(value, 0) + 1.5,
                              "%.1f" % value, rotation=90, ha="center",
                              va="top" if inside else "bottom", fontsize=6,
                              color="white" if inside and fig == "strict" else "black")
            axis.set_title("%s, %s (%d pages)" % (SCRIPT_NAME[group[0]], group[1], len(pages)),
                           fontsize=10)
            axis.set_xlim(-0.6, len(KINDS) - 0.4)
            axis.set_xticks(range(len(KINDS)))
            axis.set_xticklabels(labels, fontsize=7)
            axis.set_ylim(0, 100)
            axis.set_ylabel("character accuracy, %", fontsize=8)
            axis.grid(axis="y", alpha=0.3)
        for index in range(len(groups), rows * columns):
            axes[index // columns][index % columns].axis("off")
        handles = [plt.Rectangle((0, 0), 1, 1, color=colours[f]) for f in FIGURES]
        figure.legend(handles, FIGURES, loc="upper right", ncol=3, fontsize=8)
        figure.suptitle("ocrutil page against Tesseract alone (* the better language choice)",
                        fontsize=11, x=0.4)
        figure.tight_layout(rect=(0, 0, 1, 0.95))
        figure.savefig(path, dpi=110, format="png")
        plt.close(figure)


def write_atomically(path, write):
    partial = path.with_name(path.name + ".part")
    write(partial)
    os.replace(partial, path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: report.py ACCURACY_DIR")
    folder = Path(sys.argv[1])
    try:
        results = json.loads((folder / "results.json").read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        sys.exit("accuracy: cannot read %s: %s" % (folder / "results.json", e))
    report = Report(results)
    write_atomically(folder / "table.md",
                     lambda p: p.write_text(report.markdown(), encoding="utf-8"))
    write_atomically(folder / "accuracy.png", lambda p: report.chart(p))
    print("accuracy: wrote %s and %s" % (folder / "table.md", folder / "accuracy.png"))


if __name__ == "__main__":
    main()
