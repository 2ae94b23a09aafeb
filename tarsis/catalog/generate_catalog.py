#!/usr/bin/env python3
"""Writes the built-in catalog, catalog.csv, from its sources beside it.

    generate_catalog.py            writes catalog.csv and reports the keys
                                   that several shapes would share
    generate_catalog.py --check    answers 1 when catalog.csv is not what
                                   the script would write
    generate_catalog.py --report   lists every shared key and what it names,
                                   writing nothing
    generate_catalog.py --inputs FILE
                                   writes, for every shape, what each
                                   converter family's files hold for it, the
                                   key the family builds from that and the
                                   shape the catalog names under the key (the
                                   catalog tests read the files through the
                                   converters and look the keys up)

Sources: handwritten.csv (the header, the European sections, the flat bars
and the machines, copied as they stand), aisc-shapes-v16.csv (the American
shapes, columns in aisc-shapes-v16.md), pinned-keys.csv (keys that must go
on naming the shape they named before the table) and shared-keys.csv (what
each key names that shapes of different flange widths would share).

Each American shape is written under every key a converter family builds
from what its files hold for the shape, under its US designation in inches
and under its metric designation in millimetres; the key rules are those
of the converters, stated in catalog.csv's header. Only the standard
library is used.
"""

import argparse
import csv
import io
import math
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
TABLE = HERE / "aisc-shapes-v16.csv"
HANDWRITTEN = HERE / "handwritten.csv"
PINNED = HERE / "pinned-keys.csv"
SHARED = HERE / "shared-keys.csv"
CATALOG = HERE / "catalog.csv"

MM_PER_INCH = 25.4
# Shapes that share a key and differ in flange width by no more than this
# (inches) are the same to the save, which takes only the flange width from
# the catalog; 1/16 is the finest step of the keys' own fractions.
SAME_FLANGE_WIDTH = 1 / 16 + 1e-9


class GeneratorError(Exception):
    pass


# --- Inch texts, as the converters' inch formatters write them -------------
# Rounded to the nearest 1/16 (fractions) or 0.0001 (decimals), halves away
# from zero; a hair below a half (a value from mm / 25.4) still rounds up.


def _units(value, denominator):
    return math.floor(abs(value) * denominator + 0.5 + 1e-9)


def fraction(value, delimits=False):
    """6 -> 6, 0.5 -> 012, 3.5 -> 312; with delimits 0.5 -> 1/2, 3.5 -> 3-1/2."""
    units = _units(value, 16)
    whole, part = divmod(units, 16)
    sign = "-" if value < 0 and units > 0 else ""
    divisor = math.gcd(part, 16) if part else 1
    reduced = (part // divisor, 16 // divisor)
    if not delimits:
        return sign + str(whole) + ("%d%d" % reduced if part else "")
    if part == 0:
        return sign + str(whole)
    if whole == 0:
        return sign + "%d/%d" % reduced
    return sign + "%d-%d/%d" % ((whole,) + reduced)


def decimal(value, delimits=True):
    """26 -> 26, 15.3 -> 15.3; without delimits 15.3 -> 153."""
    units = _units(value, 10000)
    whole, part = divmod(units, 10000)
    text = ("-" if value < 0 and units > 0 else "") + str(whole)
    if part == 0:
        return text
    return text + ("." if delimits else "") + ("%04d" % part).rstrip("0")


# --- The key each converter family builds ----------------------------------


def dstv_key(profile, height_mm, width_mm, thickness_mm, metric_import):
    """Section and description of a DSTV part with this profile text and
    header (millimetres); None for a plate, which is never looked up, and
    for a profile that gives no section."""
    at = 0
    while at < len(profile) and profile[at].isalpha():
        at += 1
    section = profile[:at]
    if at < len(profile) and profile[at] == " ":
        at += 1
    if section.lower() == "flat":
        section = "FB"
    if section in ("HEA", "hea", "HE", "he"):
        return "W", profile
    if section[:1] in ("P", "p") and not metric_import:
        return None
    if section == "L" and not metric_import:
        description = "".join(
            fraction(mm / MM_PER_INCH) for mm in (height_mm, width_mm, thickness_mm)
        )
    else:
        description = _dstv_digits(profile[at:])[0]
    if section.upper() in ("HSS", "RCT"):
        section = "TS"
    return (section, description) if section else None


def _dstv_digits(text):
    """The digits and points of a designation's text, letters and '/' left
    out, up to any other character; and whether such a character cut the
    text short (L3-1/2X3X1/4 -> 3, cut)."""
    digits = ""
    for c in text:
        if c.isdigit() or c == ".":
            digits += c
        elif not (c.isalpha() or c == "/"):
            return digits, True
    return digits, False


def _next_separator(text, start):
    return text.find("X", start) if "X" in text[start:] else text.find("x", start)


def _leg_text(piece):
    """An angle leg of a machine-file designation: a decimal as the digits
    of its reduced fraction (3.5 -> 312), a fraction without its slash."""
    if "." in piece:
        whole, after = piece.split(".", 1)
        digits = re.match(r"\d*", after).group(0)[:18]
        numerator = int(digits) if digits else 0
        if numerator == 0:
            return whole
        denominator = 10 ** len(digits)
        divisor = math.gcd(numerator, denominator)
        return "%s%d%d" % (whole, numerator // divisor, denominator // divisor)
    return piece.replace("/", "", 1)


def machine_designation_key(designation):
    """Section and description of a machine part whose profile code is B, C
    or MC; None when the designation is of no family the files key so."""
    first = designation[:1]
    x = _next_separator(designation, 0)
    if first and first in "WwCc":
        if x < 0:
            return first, designation[1:]
        return first, designation[1 : max(1, x)] + designation[x + 1 :]
    if designation[:2] in ("MC", "mc"):
        if x < 0:
            return "MC", designation[2:]
        return "MC", designation[2 : max(2, x)] + designation[x + 1 :]
    if first in ("L", "l"):
        if x < 0:
            return first, _leg_text(designation)
        legs = _leg_text(designation[1:x])
        while x >= 0:
            start = x + 1
            x = _next_separator(designation, start)
            legs += _leg_text(designation[start:] if x < 0 else designation[start:x])
        return first, legs
    return None  # plates (P) are not looked up; other letters key nothing


def machine_header_key(code, depth, width, thickness, version):
    """Section and description of a machine part from its profile code and
    header (whole tenths of a millimetre)."""
    values = [tenths / 254.0 for tenths in (depth, width, thickness)]
    if version == "1.0":
        values = [int(16 * v + 0.5) / 16 for v in values]
    depth, width, thickness = values
    if code == "L":
        return "L", fraction(depth) + fraction(width) + fraction(thickness)
    return "W", fraction(depth) + decimal(width, delimits=False)


def record_key(section, d1, d2, d3):
    """Section and description of a record export's part."""
    if section == "L":
        return section, fraction(d1) + fraction(d2) + fraction(d3)
    if section == "FB":
        return section, fraction(d3) + fraction(d1)
    if section in ("C", "MC"):
        return section, fraction(d1) + decimal(d2)
    return section, fraction(d1) + decimal(d2, delimits=False)


# --- The shapes of the table -----------------------------------------------


def number(text):
    """A table or designation number as the catalog writes it: 0.230 -> 0.23."""
    value = float(text)
    return ("%.6f" % value).rstrip("0").rstrip(".")


def designation_numbers(designation):
    """The numbers of a designation after its letters, in order:
    L3-1/2X2-1/2X1/4 -> 3.5, 2.5, 0.25."""
    rest = designation[len(re.match(r"[A-Za-z]*", designation).group(0)) :]
    numbers = []
    for piece in rest.split("X"):
        m = re.match(r"(\d*\.?\d+)(?:-(\d+)/(\d+)|/(\d+))?", piece)
        if not m:
            raise GeneratorError("no number in %r of %s" % (piece, designation))
        whole, numerator, denominator, under = m.groups()
        value = float(whole)
        if numerator:
            value += float(numerator) / float(denominator)
        if under:
            value /= float(under)
        numbers.append(value)
    return numbers


class Side:
    """A shape under one of its designations: US (inches) or metric
    (millimetres), with its dimensions as the catalog's columns take them."""

    def __init__(self, row, order, metric):
        self.order = order
        self.metric = metric
        self.type = row["Type"]
        prefix = "metric_" if metric else ""

        def value(column):
            text = row[prefix + column]
            return float(text) if text else None

        def text(column):
            return number(row[prefix + column])

        self.name = row[prefix + "AISC_Manual_Label"]
        self.designations = [self.name]
        edi = row[prefix + "EDI_Std_Nomenclature"]
        if edi != self.name:
            self.designations.append(edi)
        self.units = "metric" if metric else "inch"
        round_tube = self.type == "PIPE" or (self.type == "HSS" and row[prefix + "OD"])
        if self.type == "L":
            # b is the first (long) leg, d the second.
            self.depth, self.width = value("b"), value("d")
            self.columns = [text("b"), text("t"), text("d"), text("t")]
            self.thickness = value("t")
            perimeter = 2 * (self.depth + self.width)
        elif round_tube:
            self.depth = self.width = value("OD")
            self.columns = [text("OD"), text("tnom"), text("OD"), text("tnom")]
            self.thickness = value("tnom")
            perimeter = math.pi * self.depth
        elif self.type == "HSS":
            self.depth, self.width = value("Ht"), value("B")
            self.columns = [text("Ht"), text("tnom"), text("B"), text("tnom")]
            self.thickness = value("tnom")
            perimeter = 2 * (self.depth + self.width)
        else:
            self.depth, self.width = value("d"), value("bf")
            self.columns = [text("d"), text("tw"), text("bf"), text("tf")]
            self.thickness = value("tw")
            tw = value("tw")
            if self.type in ("WT", "MT", "ST"):
                perimeter = 2 * (self.depth + self.width)
            else:  # the I shapes and channels
                perimeter = 2 * self.depth + 4 * self.width - 2 * tw
        self.round_tube = round_tube
        surface = perimeter / (1000 if metric else 12)
        self.columns += [number("%.3f" % surface), text("W")]

    @property
    def flange_width_inches(self):
        return self.width / MM_PER_INCH if self.metric else self.width

    def line(self, section, description):
        return ",".join(["shape", section, description, self.name, self.units] + self.columns)

    def millimetres(self, value):
        return value if self.metric else value * MM_PER_INCH

    def tenths(self, value):
        """A dimension as a machine file holds it: whole tenths of a
        millimetre (an inch is 254 of them)."""
        return math.floor(value * (10 if self.metric else 254) + 0.5)


def read_table():
    with open(TABLE, newline="") as f:
        rows = list(csv.DictReader(f))
    sides = []
    for order, row in enumerate(rows):
        if row["Type"] == "2L":
            continue  # a double angle's parts are single angles
        sides.append(Side(row, order, metric=False))
        sides.append(Side(row, order, metric=True))
    return sides


# --- What each family's files hold for a shape -----------------------------
# A candidate is one file's content for one side of a shape, with the key the
# family builds from it; the inputs are what the catalog tests write.

DSTV_CODES = {"W": "I", "M": "I", "S": "I", "HP": "I", "C": "U", "MC": "U", "L": "L"}
MACHINE_DESIGNATION_CODES = {"C": "C", "MC": "MC"}  # B for the others


class Candidate:
    def __init__(self, side, family, variant, inputs, key, cut=False):
        self.side = side
        self.family = family
        self.variant = variant
        self.inputs = inputs
        self.key = key
        # The family built the key from a designation it cut short: other
        # shapes' whole designations spell the same key.
        self.cut = cut

    @property
    def folded(self):
        return (self.key[0].upper(), self.key[1].upper())


def candidates_of(side):
    found = []
    mm = "%.2f"
    # DSTV: the designation as profile, the header in millimetres to two
    # places, read as an inch import and as a metric one.
    for profile in side.designations:
        header = [mm % side.millimetres(v) for v in (side.depth, side.width, side.thickness)]
        code = DSTV_CODES.get(side.type, "T" if side.type.endswith("T") else "M")
        for metric_import in ("0", "1"):
            key = dstv_key(profile, *(float(v) for v in header), metric_import == "1")
            if key:
                by_digits = not (side.type == "L" and metric_import == "0")
                cut = by_digits and _dstv_digits(profile)[1]
                found.append(
                    Candidate(side, "dstv", metric_import, [profile, code] + header, key, cut)
                )
    # Machine part files: the designation with a designation code, and the
    # header with the shape's own code, in the three versions.
    header = [str(side.tenths(v)) for v in (side.depth, side.width, side.thickness)]
    for version in ("3.0", "2.0", "1.0"):
        for designation in side.designations:
            key = machine_designation_key(designation)
            if key and key[0] != "PL":
                code = MACHINE_DESIGNATION_CODES.get(side.type, "B")
                found.append(
                    Candidate(side, "machine", version, [designation, code] + header, key)
                )
        # Channels are told by their designation; a pipe's designation has
        # no dimension separator, which a machine file's designation needs.
        if side.type not in ("C", "MC", "PIPE"):
            code = {"L": "L", "W": "W"}.get(side.type, side.type)
            key = machine_header_key(code, *(int(v) for v in header), version)
            found.append(Candidate(side, "machine", version, [side.name, code] + header, key))
    # Record exports: the section and the designation's numbers; tubes as TS.
    # A round tube or a pipe has no such record (its numbers are a diameter
    # and a wall or a weight class, which no record section describes).
    if not side.round_tube:
        section = "TS" if side.type == "HSS" else side.type
        numbers = (designation_numbers(side.name) + [0, 0, 0])[:3]
        texts = [("%.6f" % n).rstrip("0").rstrip(".") for n in numbers]
        key = record_key(section, *numbers)
        found.append(Candidate(side, "record", "", [section] + texts, key))
    return found


# --- Resolving keys several shapes would share -----------------------------


def read_keys(path, columns):
    rows = {}
    with open(path, newline="") as f:
        for number_, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.split(",", columns - 1)]
            if len(fields) != columns:
                raise GeneratorError("%s:%d: %d fields expected" % (path.name, number_, columns))
            key = (fields[0].upper(), fields[1].upper())
            if key in rows:
                raise GeneratorError("%s:%d: %s listed twice" % (path.name, number_, key))
            rows[key] = fields[2:]
    return rows


def handwritten_keys():
    keys = set()
    for line in HANDWRITTEN.read_text().splitlines():
        if line.startswith("shape,"):
            fields = line.split(",")
            keys.add((fields[1].upper(), fields[2].upper()))
    return keys


class Resolution:
    """What each key names: the side of the shape whose line holds it, or
    None when no line does; with the candidates and the reason."""

    def __init__(self, key, candidates, named, reason):
        self.key = key
        self.candidates = candidates
        self.named = named
        self.reason = reason

    @property
    def shapes(self):
        return sorted({c.side.name for c in self.candidates})


def resolve(candidates):
    pinned = read_keys(PINNED, 3)
    shared = read_keys(SHARED, 4)
    handwritten = handwritten_keys()
    by_key = {}
    for c in candidates:
        by_key.setdefault(c.folded, []).append(c)

    resolutions = {}
    undecided = []
    for key, cs in by_key.items():
        if key in handwritten:
            raise GeneratorError("%s:%s of %s is a hand-written key" % (key + (cs[0].side.name,)))
        # Shapes whose designation spells the key whole come first, then
        # inch designations before metric ones, then the table's order.
        whole = {id(c.side) for c in cs if not c.cut}
        sides = sorted(
            {id(c.side): c.side for c in cs}.values(),
            key=lambda s: (id(s) not in whole, s.metric, s.order),
        )
        by_name = {}
        for side in sides:
            by_name.setdefault(side.name, side)
        shapes = {s.order for s in sides}
        widths = [s.flange_width_inches for s in sides]
        if key in pinned:
            name = pinned[key][0]
            if name not in by_name:
                raise GeneratorError(
                    "pinned %s:%s names %s, which does not build that key" % (key + (name,))
                )
            resolutions[key] = Resolution(key, cs, by_name[name], "pinned")
        elif key in shared:
            name, reason = shared[key]
            if len(shapes) < 2 or max(widths) - min(widths) <= SAME_FLANGE_WIDTH:
                raise GeneratorError(
                    "shared-keys.csv decides %s:%s, which shapes of one flange width share"
                    % key
                )
            if name != "-" and name not in by_name:
                raise GeneratorError(
                    "shared-keys.csv names %s for %s:%s, which it does not build"
                    % ((name,) + key)
                )
            resolutions[key] = Resolution(key, cs, by_name.get(name), reason)
        elif len(shapes) == 1 or max(widths) - min(widths) <= SAME_FLANGE_WIDTH:
            resolutions[key] = Resolution(
                key, cs, sides[0], "" if len(shapes) == 1 else "the first, one flange width"
            )
        else:
            undecided.append(key)
    if undecided:
        lines = ["keys that shapes of different flange widths share, undecided in %s:" % SHARED.name]
        for key in sorted(undecided):
            sides = {id(c.side): c.side for c in by_key[key]}.values()
            lines.append(
                "  %s,%s: " % key
                + ", ".join(
                    "%s (%s)" % (s.name, number("%.4f" % s.flange_width_inches))
                    for s in sorted(sides, key=lambda s: (s.metric, s.order))
                )
            )
        raise GeneratorError("\n".join(lines))
    for key in pinned:
        if key not in resolutions and key not in handwritten:
            raise GeneratorError("pinned key %s:%s is neither built nor hand-written" % key)
    for key in shared:
        if key not in resolutions:
            raise GeneratorError("shared-keys.csv decides %s:%s, which nothing builds" % key)
    return resolutions


# --- Output ------------------------------------------------------------------


def catalog_text(sides, resolutions):
    """handwritten.csv, then each American shape's lines, in the table's
    order, the US designation's before the metric one's."""
    lines_of = {}
    for r in resolutions.values():
        if r.named is None:
            continue
        c = next(c for c in r.candidates if c.side is r.named)
        lines_of.setdefault(id(r.named), []).append(r.named.line(*c.key))
    out = io.StringIO()
    out.write(HANDWRITTEN.read_text().rstrip("\n") + "\n")
    out.write(
        "\n# American shapes from aisc-shapes-v16.csv, written by generate_catalog.py.\n"
    )
    for side in sides:
        for line in sorted(lines_of.get(id(side), []), key=lambda l: l.upper()):
            out.write(line + "\n")
    return out.getvalue()


def inputs_text(candidates, resolutions):
    """One line per candidate: family, variant, what its file holds, the key
    the family builds and the name the catalog gives it (empty: no line)."""
    out = io.StringIO()
    out.write("# family,variant,expected section,expected description,expected name,inputs...\n")
    writer = csv.writer(out, lineterminator="\n")
    for c in candidates:
        r = resolutions[c.folded]
        named = r.named.name if r.named else ""
        writer.writerow([c.family, c.variant, c.key[0], c.key[1], named] + c.inputs)
    # DXF drawings name the key as the catalog lists it: each line's own key.
    for r in sorted(resolutions.values(), key=lambda r: r.key):
        if r.named:
            c = next(c for c in r.candidates if c.side is r.named)
            writer.writerow(["dxf", "", c.key[0], c.key[1], r.named.name])
    return out.getvalue()


def report(resolutions, everything):
    shared = [r for r in resolutions.values() if len({c.side.order for c in r.candidates}) > 1]
    named = [r.named for r in resolutions.values() if r.named]
    lines = [
        "%d lines of %d American designations (%d shapes); %d keys shared by several shapes,"
        " %d naming none"
        % (
            len(named),
            len({id(side) for side in named}),
            len({side.order for side in named}),
            len(shared),
            sum(1 for r in resolutions.values() if r.named is None),
        )
    ]
    for r in sorted(shared, key=lambda r: r.key):
        if everything or r.reason not in ("the first, one flange width",):
            named = r.named.name if r.named else "none"
            lines.append(
                "  %s,%s -> %s (%s) of %s" % (r.key + (named, r.reason, " ".join(r.shapes)))
            )
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--report", action="store_true")
    parser.add_argument("--inputs", metavar="FILE")
    args = parser.parse_args()
    try:
        sides = read_table()
        candidates = [c for side in sides for c in candidates_of(side)]
        resolutions = resolve(candidates)
    except GeneratorError as e:
        print("generate_catalog.py: %s" % e, file=sys.stderr)
        return 1
    text = catalog_text(sides, resolutions)
    if args.inputs:
        Path(args.inputs).write_text(inputs_text(candidates, resolutions))
        return 0
    if args.check:
        if CATALOG.read_text() != text:
            print(
                "generate_catalog.py: %s is not what the script writes from its sources: "
                "run tarsis/catalog/generate_catalog.py and commit the result" % CATALOG,
                file=sys.stderr,
            )
            return 1
        return 0
    if not args.report:
        CATALOG.write_text(text)
    print(report(resolutions, args.report))
    return 0


if __name__ == "__main__":
    sys.exit(main())
