"""Writes drawings of one beam on the layer convention as a CAD program
writes them, with the DXF library of the Debian package python3-ezdxf:
a layer table, block definitions, and in R2000 and later the classes and
objects. Each variant adds what real drawings hold before their entities
or among them. Usage: WriterDrawings.py FOLDER; writes
FOLDER/<variant>-<version>.dxf for the versions R12, R2000 and R2018 (the
variant "metric" only where the header has $MEASUREMENT).

Every drawing is the beam J1,G1,B12: a web hole (a circle), a top flange
hole (an insert of the block 13_16R) and a web stencil B12."""
import os
import sys

import ezdxf

VERSIONS = ["R12", "R2000", "R2018"]


def text(space, layer, x, y, value):
    space.add_text(value, dxfattribs={"layer": layer, "insert": (x, y), "height": 0.25})


def beam(version, variant):
    doc = ezdxf.new(version)
    if version != "R12":
        doc.header["$MEASUREMENT"] = 1 if variant == "metric" else 0
    for name in ["TF_REF", "WEBFRONT_REF", "TF_OPERATION", "WEB_OPERATION",
                 "WEBFRONT_STENCIL", "PART_INFO", "NOTES"]:
        doc.layers.add(name)
    # The tool block of the top flange hole.
    doc.blocks.new(name="13_16R").add_circle((0, 0), 13 / 32)

    msp = doc.modelspace()
    if variant == "eof-layer":
        doc.layers.add("EOF")
        msp.add_line((0, 10), (240, 10), dxfattribs={"layer": "EOF"})
    elif variant == "entities-layer":
        doc.layers.add("ENTITIES")
        msp.add_line((0, 10), (240, 10), dxfattribs={"layer": "ENTITIES"})
    elif variant == "measurement-layer":
        # A frozen layer's flags (70) are 1.
        doc.layers.add("$MEASUREMENT").freeze()
    elif variant == "reference-block":
        # A detail whose own circle, reference point and part text are no
        # part of the beam.
        detail = doc.blocks.new(name="DETAIL")
        text(detail, "NOTES", 0, 0, "ENTITIES SHOWN ARE FOR REFERENCE")
        detail.add_circle((5, 5), 1, dxfattribs={"layer": "WEB_OPERATION"})
        detail.add_point((50, 50), dxfattribs={"layer": "WEBFRONT_REF"})
        text(detail, "PART_INFO", 0, -5, "X1,X1,X1,-,PL_X,1,1")
        msp.add_blockref("DETAIL", (300, 0), dxfattribs={"layer": "NOTES"})

    text(msp, "PART_INFO", 0, -5, "J1,G1,B12,-,W_1226,240,2")
    msp.add_point((0, 40), dxfattribs={"layer": "TF_REF"})
    msp.add_point((0, 20), dxfattribs={"layer": "WEBFRONT_REF"})
    if variant == "notes":
        text(msp, "NOTES", 0, -10, "**SEE NOTE 3")
    msp.add_circle((10, 17), 13 / 32, dxfattribs={"layer": "WEB_OPERATION"})
    msp.add_blockref("13_16R", (20, 41.75), dxfattribs={"layer": "TF_OPERATION"})
    text(msp, "WEBFRONT_STENCIL", 100, 18, "B12")
    if variant == "notes":
        text(msp, "WEBFRONT_STENCIL", 110, 18, "**B201**")
    return doc


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for version in VERSIONS:
        for variant in ["eof-layer", "entities-layer", "measurement-layer",
                        "reference-block", "notes", "metric"]:
            if variant == "metric" and version == "R12":
                continue
            beam(version, variant).saveas(os.path.join(folder, f"{variant}-{version}.dxf"))


main(sys.argv[1])
