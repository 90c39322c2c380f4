#!/bin/bash
# Makes the stock parameter-set headers of AVC-Intra and XAVC streams that carry none: one frame of
# each format, size and rate from libx264, laid out in 512 bytes as such streams begin (access unit
# delimiter at 0, sequence parameter set at 6, picture parameter set at 256, zero bytes between and
# after). Run it again only to change a header; the .bin files are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A rates=([23976]=24000/1001 [25]=25 [30]=30000/1001 [50]=50 [60]=60000/1001)

make_header() { # prefix rate-text size class-or-xavc scan
  local prefix=$1 rateText=$2 size=$3 kind=$4 scan=$5
  local options=(-c:v libx264)
  case $kind in
    50) options+=(-avcintra-class 50 -pix_fmt yuv420p10le) ;;
    100) options+=(-avcintra-class 100 -pix_fmt yuv422p10le) ;;
    xavc) options+=(-profile:v high422 -pix_fmt yuv422p10le -x264-params keyint=1) ;;
  esac
  [ "$scan" = i ] && options+=(-flags +ildct+ilme -x264-params interlaced=1:tff=1)
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=$size:rate=${rates[$rateText]}" -frames:v 1 \
    "${options[@]}" -f h264 "$work/frame.h264"
  python3 - "$work/frame.h264" "$prefix$rateText.bin" <<'PY'
import re, sys
data = open(sys.argv[1], 'rb').read()
starts = [m.end() for m in re.finditer(b'\x00\x00\x01', data)]
nals = {}
for i, start in enumerate(starts):
    end = starts[i + 1] - 3 if i + 1 < len(starts) else len(data)
    nal = data[start:end].rstrip(b'\x00')
    nals.setdefault(nal[0] & 0x1F, nal)
sps, pps = nals[7], nals[8]
assert 6 + 4 + len(sps) <= 256 and 256 + 4 + len(pps) <= 512
out = bytearray(512)
out[0:6] = b'\x00\x00\x00\x01\x09\x10'
out[6:10 + len(sps)] = b'\x00\x00\x00\x01' + sps
out[256:260 + len(pps)] = b'\x00\x00\x00\x01' + pps
open(sys.argv[2], 'wb').write(out)
PY
}

for rate in 25 30; do
  make_header 50-1080i $rate 1440x1080 50 i
  make_header 100-1080i $rate 1920x1080 100 i
done
for rate in 23976 25 30 50; do make_header 50-1080p $rate 1440x1080 50 p; done
for rate in 23976 25 30 50 60; do
  make_header 50-720p $rate 960x720 50 p
  make_header 100-1080p $rate 1920x1080 100 p
  make_header 100-720p $rate 1280x720 100 p
  make_header xavc $rate 1920x1080 xavc p
done
