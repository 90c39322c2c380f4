#!/usr/bin/env python3
"""Builds each tree of a JSON file ([tag, attributes, text, children]) with xml.etree.ElementTree and writes
it to a file of its own in the folder given, as a drag would; prints the best seconds of the whole set."""
import json
import os
import sys
import time
import xml.etree.ElementTree as ET


def build(node, parent=None):
    tag, attributes, text, children = node
    element = ET.Element(tag, attributes) if parent is None else ET.SubElement(parent, tag, attributes)
    if text:
        element.text = text
    for child in children:
        build(child, element)
    return element


def main():
    trees = json.load(open(sys.argv[1]))
    folder = sys.argv[2]
    repeats = int(sys.argv[3])
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        for index, tree in enumerate(trees):
            root = build(tree)
            ET.indent(root, space="    ")
            with open(os.path.join(folder, f"clip {index}.xml"), "wb") as out:
                out.write(ET.tostring(root, encoding="UTF-8", xml_declaration=True))
        seconds = time.perf_counter() - start
        best = seconds if best is None else min(best, seconds)
    print(f"{best:.6f}")


if __name__ == "__main__":
    main()
