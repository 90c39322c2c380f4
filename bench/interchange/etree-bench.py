#!/usr/bin/env python3
"""Builds each tree of a JSON file ([tag, attributes, text, children]) with xml.etree.ElementTree and writes
it, as many times as asked; prints the best seconds of each tree, one line per tree."""
import json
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
    repeats = int(sys.argv[2])
    for tree in trees:
        best = None
        for _ in range(repeats):
            start = time.perf_counter()
            root = build(tree)
            ET.indent(root, space="    ")
            data = ET.tostring(root, encoding="UTF-8", xml_declaration=True)
            seconds = time.perf_counter() - start
            best = seconds if best is None else min(best, seconds)
        print(f"{best:.6f} {len(data)}")


if __name__ == "__main__":
    main()
