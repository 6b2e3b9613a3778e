#!/usr/bin/env python3
"""Cuts the game's fonts down to the glyphs its texts use, for the browser bundle.

The texts are every text file under the given folders: the language files and the designer data
under data/, and the game's and engine's own sources (whatever they draw is written there), plus
the printable ASCII range, which the numbers, the name field and the overlays draw from. A
character of the fonts that no text uses is cut; hinting is dropped (the game rasterises its
glyphs itself and ignores it).

Afterwards every cut font is opened again and each character the texts need and the full font
has is looked up in it: a glyph that was cut but is needed fails the build, naming the text.

Usage: cut_fonts.py --out DIR --texts DIR [DIR ...] --fonts FONT.ttf [FONT.ttf ...]
"""

import argparse
import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# fontTools says so for each table it does not cut (a table of the font editor's own).
logging.getLogger("fontTools.subset").setLevel(logging.ERROR)

TEXT_SUFFIXES = (".txt", ".json", ".cpp", ".h", ".md")


def text_files(folders):
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(TEXT_SUFFIXES):
                    yield os.path.join(root, name)


def needed_characters(folders):
    """{character: the first file that uses it}."""
    needed = {chr(c): "printable ASCII" for c in range(0x20, 0x7F)}
    for path in text_files(folders):
        with open(path, encoding="utf-8") as f:
            for ch in f.read():
                if ch >= " " and ch not in needed:
                    needed[ch] = path
    return needed


def cut(font_path, out_path, characters):
    options = subset.Options()
    options.hinting = False
    options.desubroutinize = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    font = subset.load_font(font_path, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=[ord(c) for c in characters])
    cutter.subset(font)
    subset.save_font(font, out_path, options)


def check(font_path, out_path, needed):
    """The characters that the full font has, a text needs, and the cut font lost."""
    full = TTFont(font_path).getBestCmap()
    kept = TTFont(out_path).getBestCmap()
    return [(ch, where) for ch, where in needed.items()
            if ord(ch) in full and ord(ch) not in kept]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--texts", nargs="+", required=True)
    parser.add_argument("--fonts", nargs="+", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    needed = needed_characters(args.texts)
    failed = False
    for font_path in args.fonts:
        out_path = os.path.join(args.out, os.path.basename(font_path))
        cut(font_path, out_path, needed)
        for ch, where in check(font_path, out_path, needed):
            print(f"cut_fonts: {os.path.basename(font_path)} lost U+{ord(ch):04X} "
                  f"'{ch}', which {where} needs", file=sys.stderr)
            failed = True
        print(f"cut_fonts: {os.path.basename(font_path)} {os.path.getsize(font_path)} -> "
              f"{os.path.getsize(out_path)} bytes, {len(needed)} characters")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
