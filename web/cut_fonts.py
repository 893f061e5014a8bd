#!/usr/bin/env python3
"""Cuts the fonts (the IPA fonts, DejaVu Sans) down to the characters the pack can show, for the web site.

The characters are gathered at build time from the pack's own texts: its sources (the
windows' prompts and messages), its programs' titles and captions as they declare them
(the build's games.json), its help pages and contents, and the
Japanese texts of Qt's catalog that the pack's widgets show (buttons of the message
boxes, the context menus of the text boxes and of the help pages' view), with every
printable ASCII character beside them. A font that holds nothing else is about a
twentieth of the whole, which a child's tablet downloads once.

    cut_fonts.py --out DIR --fonts A.ttf,B.ttf --catalog qtbase_ja.qm --texts F,G,... --programs games.json

writes DIR/<font name> for each font and DIR/characters.txt (the characters kept).
"""
import argparse
import json
import os
import struct
import sys

from fontTools import subset

# The contexts of Qt's catalog whose texts the pack's widgets can show.
SHOWN_CONTEXTS = {
    "QPlatformTheme",  # the message boxes' buttons (はい, いいえ, OK)
    "QMessageBox",
    "QDialogButtonBox",
    "QLineEdit",  # the text boxes' context menu
    "QWidgetTextControl",  # the help pages' context menu
    "QScrollBar",  # the help pages' scroll bar menu
    "QShortcut",  # key names in those menus
}

QM_MAGIC = bytes.fromhex("3cb86418caef9c95cd211cbf60a1bddd")
QM_MESSAGES = 0x69
# The record tags of a message (Qt's qtranslator.cpp).
TAG_END, TAG_TRANSLATION, TAG_OBSOLETE1, TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT = 1, 3, 5, 6, 7, 8


def catalog_texts(path, contexts):
    """The translations in a Qt catalog (.qm) whose context is one of `contexts`."""
    data = open(path, "rb").read()
    if not data.startswith(QM_MAGIC):
        sys.exit(f"{path} is not a Qt catalog")
    pos, messages = len(QM_MAGIC), b""
    while pos + 5 <= len(data):
        tag, length = data[pos], struct.unpack(">I", data[pos + 1 : pos + 5])[0]
        pos += 5
        if tag == QM_MESSAGES:
            messages = data[pos : pos + length]
        pos += length
    texts, record, pos = [], {"translations": []}, 0
    while pos < len(messages):
        tag = messages[pos]
        pos += 1
        if tag == TAG_END:
            if record.get("context") in contexts:
                texts.extend(record["translations"])
            record = {"translations": []}
            continue
        if tag == TAG_OBSOLETE1:
            pos += 4
            continue
        if tag not in (TAG_TRANSLATION, TAG_SOURCE, TAG_CONTEXT, TAG_COMMENT):
            sys.exit(f"{path}: unknown record tag {tag}")
        length = struct.unpack(">I", messages[pos : pos + 4])[0]
        pos += 4
        if length == 0xFFFFFFFF:  # an empty translation
            continue
        field = messages[pos : pos + length]
        pos += length
        if tag == TAG_TRANSLATION:
            record["translations"].append(field.decode("utf-16-be"))
        elif tag == TAG_CONTEXT:
            record["context"] = field.decode("utf-8")
    return texts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--fonts", required=True, help="comma-separated font files")
    parser.add_argument("--catalog", required=True, help="Qt's Japanese catalog (qtbase_ja.qm)")
    parser.add_argument("--texts", required=True, help="comma-separated text files (UTF-8)")
    parser.add_argument("--programs", required=True, help="the programs' declarations (games.json)")
    args = parser.parse_args()

    characters = {chr(c) for c in range(0x20, 0x7F)}
    for path in args.texts.split(","):
        with open(path, encoding="utf-8") as f:
            characters.update(f.read())
    for text in catalog_texts(args.catalog, SHOWN_CONTEXTS):
        characters.update(text)
    with open(args.programs, encoding="utf-8") as f:
        for program in json.load(f)["programs"]:
            characters.update(program["title"] + program["caption"])
    # Control characters and line ends draw nothing.
    characters = sorted(c for c in characters if ord(c) >= 0x20 and c not in "\x7f")

    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "characters.txt"), "w", encoding="utf-8") as f:
        f.write("".join(characters) + "\n")
    options = subset.Options()
    # The fonts' names in every language (Qt finds a face by its family name), the
    # layout features (vertical forms, proportional widths) and the hinting kept.
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.layout_features = ["*"]
    for path in args.fonts.split(","):
        font = subset.load_font(path, options)
        cutter = subset.Subsetter(options)
        cutter.populate(unicodes=[ord(c) for c in characters])
        cutter.subset(font)
        subset.save_font(font, os.path.join(args.out, os.path.basename(path)), options)
    print(f"{len(characters)} characters kept in {len(args.fonts.split(','))} fonts")


if __name__ == "__main__":
    main()
