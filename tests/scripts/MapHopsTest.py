#!/usr/bin/env python3
"""scripts/map-hops on small maps of a small tree: what a hop and a class-and-file pair hold at, and
what fails the check."""

import os
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "map-hops")

# The code the maps point into; an overload, a signal connected and disconnected, a text in a comment.
TREE = {
    "lib/Timeline.cpp": """#include "lib/Timeline.h"

void Timeline::setInPoint(const Timecode& t)
{
    if (list)
        disconnect(hub, &Signals::logAdded, this, &Timeline::onLogAdded);
    if (list)
        connect(hub, &Signals::logAdded, this, &Timeline::onLogAdded);
}

void Timeline::setInPoint()
{
    push(addLog(now())); // "set_in_point"
    flushTimer.start();
}
""",
    "lib/Timeline.h": """#pragma once

namespace Widgets {

class Timeline : public QObject
{
public:
    void setInPoint();
};

class Forward;

} // namespace Widgets
""",
}

HOP_PAGE = "| Step | What happens | Name | Where |\n|---|---|---|---|\n| 1 | A step. | {name} | `{place}` |\n"

# Name cell, place, and what the check prints before its summary (nothing when the hop holds).
HOPS = [
    ("a definition at its line", "`Timeline::setInPoint()`", "lib/Timeline.cpp:11", []),
    ("an overload named bare", "`Timeline::setInPoint`", "lib/Timeline.cpp:11",
     ["MAP.md:3: lib/Timeline.cpp defines Timeline::setInPoint at 2 lines (:3, :11): narrow it with a "
      "parameter list or a fragment of its line"]),
    ("an overload narrowed by its parameters", "`Timeline::setInPoint(const Timecode& t)`", "lib/Timeline.cpp:3", []),
    ("parameters spaced otherwise", "`Timeline::setInPoint(const Timecode &t)`", "lib/Timeline.cpp:3", []),
    ("parameters of another overload", "`Timeline::setInPoint(int)`", "lib/Timeline.cpp:3",
     ["MAP.md:3: no line of lib/Timeline.cpp defines Timeline::setInPoint(int)"]),
    ("a use on two lines, at one of them", "`logAdded`", "lib/Timeline.cpp:8",
     ["MAP.md:3: lib/Timeline.cpp uses logAdded at 2 lines (:6, :8): narrow it with a parameter list or a "
      "fragment of its line"]),
    ("a use narrowed by a fragment, a whole word", "`logAdded` in `connect(hub`", "lib/Timeline.cpp:8", []),
    ("a narrowed use drifted onto the other line", "`logAdded` in `connect(hub`", "lib/Timeline.cpp:6",
     ['MAP.md:3: lib/Timeline.cpp:6 is not where it uses logAdded with "connect(hub" (it does at :8)']),
    ("two fragments", "`logAdded` in `connect(hub` or `disconnect(hub`", "lib/Timeline.cpp:8",
     ['MAP.md:3: the hop logAdded with "connect(hub" names more than one fragment (disconnect(hub)']),
    ("a member use", "`flushTimer.start`", "lib/Timeline.cpp:14", []),
    ("a text only in a comment", '`"set_in_point"`', "lib/Timeline.cpp:13",
     ['MAP.md:3: no line of lib/Timeline.cpp holds the text "set_in_point"']),
    ("a name the file no longer has", "`Timeline::clear`", "lib/Timeline.cpp:11",
     ["MAP.md:3: no line of lib/Timeline.cpp defines Timeline::clear"]),
    ("a file that is gone", "`Timeline::setInPoint()`", "lib/Gone.cpp:11",
     ["MAP.md:3: lib/Gone.cpp is gone (hop Timeline::setInPoint())"]),
]

# Page, its text, and what the check prints before its summary.
PAIRS = [
    ("a class in its header", "MAP.md", "The timeline, `Widgets::Timeline` (`lib/Timeline.h`).", []),
    ("a class in its folder", "MAP.md", "`Timeline` (`lib/`)", []),
    ("a class by its members' file", "MAP.md", "`Timeline` (`lib/Timeline.cpp`)", []),
    ("a function in its file, the name before it unpaired", "MAP.md",
     "`Clock`, `Timeline::setInPoint()` (`lib/Timeline.cpp`)", []),
    ("a path from the page's folder", "lib/README.md", "`Timeline` (`Timeline.h`)", []),
    ("a class only declared", "MAP.md", "`Forward` (`lib/Timeline.h`)",
     ["MAP.md:1: lib/Timeline.h does not define Forward"]),
    ("a class of another namespace", "MAP.md", "A line.\n`Media::Timeline`\n(`lib/Timeline.h`)",
     ["MAP.md:2: lib/Timeline.h does not define Media::Timeline"]),
    ("a file that is gone", "MAP.md", "`Timeline` (`lib/Gone.h`)",
     ["MAP.md:1: lib/Gone.h is gone (named with Timeline)"]),
]


class MapHopsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="map-hops-")
        cls.top = cls.folder.name
        subprocess.run(["git", "init", "-q", cls.top], check=True)
        for path, text in TREE.items():
            os.makedirs(os.path.join(cls.top, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(cls.top, path), "w", encoding="utf-8") as handle:
                handle.write(text)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def check(self, page, text, *options):
        with open(os.path.join(self.top, page), "w", encoding="utf-8") as handle:
            handle.write(text)
        run = subprocess.run([SCRIPT, *options, page], cwd=self.top, capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()

    def test_hops(self):
        for title, name, place, said in HOPS:
            with self.subTest(title):
                status, out = self.check("MAP.md", HOP_PAGE.format(name=name, place=place))
                self.assertEqual(out, [f"map-hops: {line}" for line in said]
                                 + [f"map-hops: 1 hops, 0 class-and-file pairs, {len(said)} off"])
                self.assertEqual(status, 1 if said else 0)

    def test_pairs(self):
        for title, page, text, said in PAIRS:
            with self.subTest(title):
                status, out = self.check(page, text + "\n")
                self.assertEqual(out, [f"map-hops: {line.replace('MAP.md', page)}" for line in said]
                                 + [f"map-hops: 0 hops, 1 class-and-file pairs, {len(said)} off"])
                self.assertEqual(status, 1 if said else 0)

    def test_fix_writes_only_a_move_that_cannot_be_wrong(self):
        page = (HOP_PAGE.format(name="`logAdded` in `connect(hub`", place="lib/Timeline.cpp:6")
                + "| 2 | Another. | `logAdded` | `lib/Timeline.cpp:7` |\n")
        status, out = self.check("MAP.md", page, "--fix")
        self.assertEqual(out, [
            'map-hops: MAP.md:3: logAdded with "connect(hub" is now lib/Timeline.cpp:8, not :6 (written)',
            "map-hops: MAP.md:4: lib/Timeline.cpp uses logAdded at 2 lines (:6, :8): narrow it with a parameter "
            "list or a fragment of its line",
            "map-hops: 2 hops, 0 class-and-file pairs, 1 off, 1 written",
        ])
        self.assertEqual(status, 1)
        with open(os.path.join(self.top, "MAP.md"), encoding="utf-8") as handle:
            self.assertEqual(handle.read(), page.replace("Timeline.cpp:6", "Timeline.cpp:8"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
