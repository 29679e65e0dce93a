#!/usr/bin/env python3
"""Refreshes the source texts of translations/kaleidra_*.ts from the program's texts.

The texts are those of src/resources/kaleidra.json (contexts "strings", "menus" and "dialogs") and
the core's few Japanese constants (context "core"). Every translation already in a catalogue is
kept; a new text gets an empty, unfinished translation to fill in; a text no longer in the
program leaves the catalogue. lupdate cannot read the JSON table, hence this script.

Usage: scripts/update-translations.py            (every catalogue in translations/)
"""
import glob
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORE_SOURCES = ["src/game/*.cpp", "src/game/*.h", "src/image/*.cpp", "src/image/*.h"]
# A named constant of the core holding a text: const char* const kName = "..."; or
# constexpr const char kName[] = "...";
CORE_TEXT = re.compile(r'^\s*(?:constexpr\s+)?const char(?:\*\s*const)?\s+(k\w+)(?:\[\])?\s*=\s*"((?:[^"\\]|\\.)*)";', re.M)


def program_texts():
    """The contexts in order, each an ordered map of source text to the places it stands."""
    with open(os.path.join(ROOT, "src/resources/kaleidra.json"), encoding="utf-8") as file:
        table = json.load(file)
    contexts = {"strings": {}, "menus": {}, "dialogs": {}, "core": {}}

    def add(context, text, place):
        if text:
            contexts[context].setdefault(text, []).append(place)

    for key, text in table.get("strings", {}).items():
        add("strings", text, "strings/" + key)

    def add_menu(items, place):
        for item in items:
            add("menus", item.get("text", ""), place)
            add_menu(item.get("items", []), place)

    for key, popups in table.get("menus", {}).items():
        add_menu(popups, "menus/" + key)
    for key, dialog in table.get("dialogs", {}).items():
        add("dialogs", dialog.get("caption", ""), "dialogs/" + key)
        for control in dialog.get("controls", []):
            add("dialogs", control.get("text", ""), "dialogs/" + key)
    for pattern in CORE_SOURCES:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            with open(path, encoding="utf-8") as file:
                for name, text in CORE_TEXT.findall(file.read()):
                    if any(ord(letter) > 127 for letter in text):
                        add("core", text, os.path.relpath(path, ROOT) + ":" + name)
    return contexts


def read_catalogue(path):
    """(context, source) -> translation of the finished and unfinished entries alike."""
    translations = {}
    if not os.path.exists(path):
        return translations
    for context in ElementTree.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translations[(name, message.findtext("source"))] = message.findtext("translation") or ""
    return translations


def xml_text(text):
    # A carriage return would become a line feed on reading; a reference keeps it.
    return escape(text, {'"': "&quot;", "'": "&apos;"}).replace("\r", "&#13;")


def write_catalogue(path, language, contexts, translations):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<!DOCTYPE TS>",
             f'<TS version="2.1" language="{language}" sourcelanguage="ja">']
    missing = []
    for name, texts in contexts.items():
        lines += ["<context>", f"    <name>{name}</name>"]
        for source, places in texts.items():
            translation = translations.get((name, source), "")
            state = "" if translation else ' type="unfinished"'
            if not translation:
                missing.append(f"{name}: {source!r}")
            lines += ["    <message>",
                      f"        <source>{xml_text(source)}</source>",
                      f"        <extracomment>{xml_text(' '.join(dict.fromkeys(places)))}</extracomment>",
                      f"        <translation{state}>{xml_text(translation)}</translation>",
                      "    </message>"]
        lines.append("</context>")
    lines.append("</TS>")
    with open(path, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")
    return missing


def main():
    contexts = program_texts()
    for path in sorted(glob.glob(os.path.join(ROOT, "translations/kaleidra_*.ts"))):
        language = os.path.basename(path)[len("kaleidra_"):-len(".ts")]
        missing = write_catalogue(path, language, contexts, read_catalogue(path))
        print(f"{os.path.relpath(path, ROOT)}: {len(missing)} text(s) to translate")
        for entry in missing:
            print("    " + entry)
    return 0


if __name__ == "__main__":
    sys.exit(main())
