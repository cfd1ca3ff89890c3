#!/usr/bin/env python3
"""Writes the application's text face: WenQuanYi Micro Hei cut down to the characters the screens
mostly show, under the family name "Morvaline Text".

The full face is a 5 MB file whose glyphs lie spread through it; the kernel maps a file 64 KiB
around each page first read, so drawing a few dozen characters kept nearly 3 MB of it in memory.
The cut face holds the application's own texts (every character past U+2000 in its sources),
printable ASCII and the 3,755 most used Chinese characters with their punctuation (GB 2312 level
one, rows 1 to 3): the same outlines, metrics and tables as the full face, in 0.7 MB. The
application puts it first and the full face behind it, which draws every other character.

    resources/make-text-face.py --face FACE.ttc --sources ROOT --output FACE.ttf

Needs fontTools (Debian: python3-fonttools).
"""

import argparse
import os
import sys

SOURCE_FOLDERS = ("core", "shell", "screens", "editor", "listings", "leads", "platform", "ui")
FAMILY = "Morvaline Text"


def own_characters(root):
    chars = set()
    for folder in SOURCE_FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(directory, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(ch for ch in f.read() if ord(ch) > 0x2000)
    return chars


def common_characters():
    """GB 2312 rows 1-3 (punctuation, full-width forms) and level one (rows 16-55)."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for high in list(range(0xA1, 0xA4)) + list(range(0xB0, 0xD8)):
        for low in range(0xA1, 0xFF):
            try:
                chars.add(bytes([high, low]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return chars


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--face", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("make-text-face: needs fontTools (apt-get install python3-fonttools)")

    text = "".join(sorted(own_characters(args.sources) | common_characters()))
    options = subset.Options()
    options.font_number = 0
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.layout_features = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    face = subset.load_font(args.face, options)
    cutter = subset.Subsetter(options)
    cutter.populate(text=text)
    cutter.subset(face)
    for record in face["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = FAMILY
        elif record.nameID == 6:
            record.string = FAMILY.replace(" ", "")
        elif record.nameID == 3:
            record.string = FAMILY + " (cut from WenQuanYi Micro Hei)"
    partial = args.output + ".part"
    subset.save_font(face, partial, options)
    os.replace(partial, args.output)


if __name__ == "__main__":
    main()
