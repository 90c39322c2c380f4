#!/usr/bin/env python3
"""Reads what a drag hands over and checks it against ffprobe's answers.

  check-dragout.py CASES.json

Each case is {"type": "xmeml" | "fcpxml" | "request", "file": path, "media": path, ...}, with
"probe" ({"frames", "rate", "timecode"} of an earlier ffprobe run of the media) or without (ffprobe runs):
  xmeml, fcpxml  the document names the media, with its frame count, rate and start timecode;
                 (or one of "alsoMedia"); "in" and "out" (frames from the media start, out exclusive) give
                 the clip's length
  request        the JSON request of "route": every timecode is "hh:mm:ss:ff:num/den" at the media's
                 rate; "start" is the media's timecode tag less "offset" frames; "in" and "out" the
                 range; "markers" ([frame, colour, text]), "fields" ([name, value]) and "name" as given
"""
import json
import re
import subprocess
import sys
import urllib.parse
import xml.etree.ElementTree as ET
from fractions import Fraction

failures = []
probes = {}


def check(condition, message):
    if not condition:
        failures.append(message)


def probe(path, given=None):
    if given:
        # What the test's own ffprobe run found.
        return {"frames": given["frames"], "rate": Fraction(given["rate"]), "timecode": given.get("timecode")}
    if path in probes:
        return probes[path]
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-show_format", "-of", "json",
                          path], check=True, capture_output=True, text=True).stdout
    info = json.loads(out)
    video = [s for s in info["streams"] if s["codec_type"] == "video"]
    tags = dict(info["format"].get("tags", {}))
    if video:
        tags.update(video[0].get("tags", {}))
    result = {
        "frames": int(video[0]["nb_read_frames"]) if video else None,
        "rate": Fraction(video[0]["r_frame_rate"]) if video else None,
        "timecode": tags.get("timecode"),
    }
    probes[path] = result
    return result


def timecode_frames(text, rate):
    h, m, s, f = (int(x) for x in re.split("[:;]", text)[:4])
    return ((h * 60 + m) * 60 + s) * round(rate) + f


def path_of(url):
    parts = urllib.parse.urlparse(url)
    return urllib.parse.unquote(parts.path)


def xmeml_rate(element):
    timebase = int(element.find("timebase").text)
    ntsc = element.find("ntsc").text == "TRUE"
    return Fraction(timebase) * (Fraction(1000, 1001) if ntsc else 1)


def check_xmeml(case, info):
    path, media = case["file"], case["media"]
    root = ET.parse(path).getroot()
    files = [f for f in root.iter("file") if f.find("pathurl") is not None]
    allowed = [media] + case.get("alsoMedia", [])
    named = [f for f in files if path_of(f.find("pathurl").text) in allowed]
    check(named, f"{path}: no file names {allowed}")
    for file in named:
        if info["frames"] is not None:
            check(int(file.find("duration").text) == info["frames"],
                  f"{path}: file duration {file.find('duration').text} != {info['frames']}")
            if file.find("rate") is not None:
                check(xmeml_rate(file.find("rate")) == info["rate"], f"{path}: file rate is not {info['rate']}")
        frame = file.find("timecode/frame")
        if frame is not None and info["timecode"]:
            check(int(frame.text) == timecode_frames(info["timecode"], info["rate"]),
                  f"{path}: file timecode frame {frame.text} != {info['timecode']}")
    if case.get("in") is not None:
        clip = root.find("clip")
        length = case["out"] - case["in"]
        check(int(clip.find("duration").text) == length, f"{path}: clip duration {clip.find('duration').text} != {length}")


def seconds(text):
    check(text.endswith("s"), f"time value {text!r} has no 's'")
    return Fraction(text.rstrip("s") or "0")


def check_fcpxml(case, info):
    path, media = case["file"], case["media"]
    root = ET.parse(path).getroot()
    allowed = [media] + case.get("alsoMedia", [])
    assets = [a for a in root.iter("asset") if path_of(a.get("src", "")) in allowed]
    check(assets, f"{path}: no asset names {allowed}")
    for asset in assets:
        fmt = root.find(f"resources/format[@id='{asset.get('format')}']")
        frame = seconds(fmt.get("frameDuration"))
        check(frame == 1 / info["rate"], f"{path}: frameDuration {frame}")
        check(seconds(asset.get("duration")) == info["frames"] * frame, f"{path}: asset duration")
        start = timecode_frames(info["timecode"], info["rate"]) * frame
        check(seconds(asset.get("start")) == start, f"{path}: asset start {asset.get('start')} != {start}")


TIMECODE = re.compile(r"^(\d\d):(\d\d):(\d\d):(\d\d):(\d+)/(\d+)$")


def style3(text, info, where):
    match = TIMECODE.match(text or "")
    check(match, f"{where}: {text!r} is no timecode of style 3")
    if not match:
        return None
    rate = Fraction(int(match[5]), int(match[6]))
    check(rate == info["rate"], f"{where}: rate {rate} != {info['rate']}")
    return timecode_frames(text, rate)


def check_request(case, info):
    path = case["file"]
    request = json.load(open(path))
    route = case["route"]
    where = f"{path} ({route})"
    base = timecode_frames(info["timecode"], info["rate"]) if info["timecode"] else 0
    clips = {"master_clip": [], "sub_clip": [request.get("subclip")], "multicam_clip": request.get("angles"),
             "sequence": request.get("sequence"), "multicam_sequence": request.get("sequence")}[route]
    check(isinstance(clips, list), f"{where}: no clips")
    for clip in clips or []:
        start = style3(clip.get("start"), info, where)
        check(start == base - case.get("offset", 0), f"{where}: start {clip.get('start')} is not the media's")
        if case.get("in") is not None:
            check(style3(clip.get("in"), info, where) == base + case["in"], f"{where}: in {clip.get('in')}")
            check(style3(clip.get("out"), info, where) == base + case["out"], f"{where}: out {clip.get('out')}")
    for marker in request.get("markers", []):
        check(re.match(r"^#[0-9a-f]{6}$", marker.get("color", "")), f"{where}: colour {marker.get('color')!r}")
    if "markers" in case:
        got = [[m["frame"], m["color"], m["text"]] for m in request.get("markers", [])]
        check(got == case["markers"], f"{where}: markers {got} != {case['markers']}")
    if "fields" in case:
        got = [[f["name"], f["value"]] for f in request.get("fields", [])]
        check(got == case["fields"], f"{where}: fields {got} != {case['fields']}")
    if "name" in case:
        check(request.get("name") == case["name"], f"{where}: name {request.get('name')!r} != {case['name']!r}")
    if "fileIds" in case:
        files = [request["clip"]] if route == "master_clip" else [c["file"] for c in clips]
        check([f.get("file_id") for f in files] == case["fileIds"], f"{where}: file ids {files}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    for case in json.load(open(sys.argv[1])):
        info = probe(case["media"], case.get("probe"))
        {"xmeml": check_xmeml, "fcpxml": check_fcpxml, "request": check_request}[case["type"]](case, info)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
