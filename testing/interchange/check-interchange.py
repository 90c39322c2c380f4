#!/usr/bin/env python3
"""Reads interchange documents with xml.etree and checks them against ffprobe's answers.

  check-interchange.py parse FILE...      every file must parse
  check-interchange.py media CASES.json   per case {"media", "xmeml", "premiere", "sequence", "fcpxml",
                                          "inFrames", "outFrames"}: numbers against ffprobe
"""
import json
import subprocess
import sys
import urllib.parse
import xml.etree.ElementTree as ET
from fractions import Fraction

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-show_format", "-of", "json",
                          path], check=True, capture_output=True, text=True).stdout
    info = json.loads(out)
    video = next(s for s in info["streams"] if s["codec_type"] == "video")
    audio = [s for s in info["streams"] if s["codec_type"] == "audio"]
    timecode = (video.get("tags", {}).get("timecode") or info["format"].get("tags", {}).get("timecode"))
    return {
        "frames": int(video["nb_read_frames"]),
        "rate": Fraction(video["r_frame_rate"]),
        "channels": sum(int(s["channels"]) for s in audio),
        "sampleRate": int(audio[0]["sample_rate"]) if audio else 0,
        "timecode": timecode,
    }


def timecode_frames(text, rate):
    drop = ";" in text
    h, m, s, f = (int(x) for x in text.replace(";", ":").split(":"))
    fps = round(rate)
    frames = ((h * 60 + m) * 60 + s) * fps + f
    if drop:
        dropped = 2 if fps == 30 else 4
        minutes = h * 60 + m
        frames -= dropped * (minutes - minutes // 10)
    return frames


def seconds(text):
    check(text.endswith("s"), f"time value {text!r} has no 's'")
    return Fraction(text[:-1])


def path_of(url):
    parts = urllib.parse.urlparse(url)
    check(parts.scheme == "file" and parts.netloc == "localhost", f"url {url!r} is not file://localhost")
    return urllib.parse.unquote(parts.path)


def xmeml_rate(element):
    timebase = int(element.find("timebase").text)
    ntsc = element.find("ntsc").text == "TRUE"
    return Fraction(timebase) * (Fraction(1000, 1001) if ntsc else 1)


def check_xmeml_clip(path, media, info):
    clip = ET.parse(path).getroot().find("clip")
    frames = info["frames"]
    check(int(clip.find("duration").text) == frames, f"{path}: clip duration {clip.find('duration').text} != {frames}")
    check(xmeml_rate(clip.find("rate")) == info["rate"], f"{path}: rate is not {info['rate']}")
    file = clip.find(".//file[pathurl]")
    check(int(file.find("duration").text) == frames, f"{path}: file duration != {frames}")
    check(path_of(file.find("pathurl").text) == media, f"{path}: pathurl does not name {media}")
    audio = file.findall("media/audio")
    if audio:
        rates = {int(a.find("samplecharacteristics/samplerate").text) for a in audio}
        check(rates == {info["sampleRate"]}, f"{path}: sample rates {rates}")
    counts = [int(a.find("channelcount").text) for a in audio]
    per_channel = any(a.find("audiochannel") is not None for a in audio)
    total = sum(counts) if per_channel else (counts[0] if counts else 0)
    check(total == info["channels"], f"{path}: {total} channels, ffprobe {info['channels']}")


def check_xmeml_sequence(path, media, info, in_frames, out_frames):
    sequence = ET.parse(path).getroot().find("sequence")
    item = sequence.find("media/video/track/clipitem")
    check(xmeml_rate(item.find("rate")) == info["rate"], f"{path}: clip item rate")
    check(int(item.find("duration").text) == info["frames"], f"{path}: clip item duration")
    check(int(item.find("in").text) == in_frames, f"{path}: in {item.find('in').text} != {in_frames}")
    check(int(item.find("out").text) == out_frames, f"{path}: out {item.find('out').text} != {out_frames}")
    length = int(item.find("end").text) - int(item.find("start").text)
    check(length == out_frames - in_frames, f"{path}: start to end {length}")
    check(int(sequence.find("duration").text) == out_frames - in_frames, f"{path}: sequence duration")
    file = item.find("file")
    check(file.find("name").text == media.rsplit("/", 1)[-1], f"{path}: file name {file.find('name').text!r}")
    check(path_of(file.find("pathurl").text) == media, f"{path}: pathurl")
    tracks = sequence.findall("media/audio/track")
    check(len(tracks) == info["channels"], f"{path}: {len(tracks)} audio tracks, ffprobe {info['channels']}")


def check_fcpxml(path, media, info):
    root = ET.parse(path).getroot()
    asset = root.find("resources/asset")
    fmt = root.find(f"resources/format[@id='{asset.get('format')}']")
    frame = seconds(fmt.get("frameDuration"))
    check(frame == 1 / info["rate"], f"{path}: frameDuration {frame} for {info['rate']}")
    check(seconds(asset.get("duration")) == info["frames"] * frame, f"{path}: asset duration {asset.get('duration')}")
    start = timecode_frames(info["timecode"], info["rate"]) * frame
    check(seconds(asset.get("start")) == start, f"{path}: asset start {asset.get('start')} != {start}")
    check(path_of(asset.get("src")) == media, f"{path}: src does not name {media}")
    if info["channels"]:
        check(asset.get("hasAudio") == "1", f"{path}: hasAudio")
        check(int(asset.get("audioRate")) == info["sampleRate"], f"{path}: audioRate")
        check(int(asset.get("audioChannels")) == info["channels"], f"{path}: audioChannels")
    else:
        check(asset.get("hasAudio") == "0", f"{path}: hasAudio without audio")
    for element in root.iter():
        for name in ("start", "duration", "offset", "tcStart"):
            value = element.get(name)
            if value is not None and element.tag not in ("format",):
                check((seconds(value) / frame).denominator == 1, f"{path}: {element.tag} {name} {value} is off the grid")
    clip = root.find("library/event/clip")
    check(seconds(clip.get("duration")) == info["frames"] * frame, f"{path}: clip duration")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    if sys.argv[1] == "parse":
        for path in sys.argv[2:]:
            try:
                ET.parse(path)
            except ET.ParseError as error:
                failures.append(f"{path}: {error}")
    else:
        for case in json.load(open(sys.argv[2])):
            info = probe(case["media"])
            check_xmeml_clip(case["xmeml"], case["media"], info)
            check_xmeml_clip(case["premiere"], case["media"], info)
            check_xmeml_sequence(case["sequence"], case["media"], info, case["inFrames"], case["outFrames"])
            check_fcpxml(case["fcpxml"], case["media"], info)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
