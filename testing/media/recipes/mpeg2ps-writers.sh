# Recipes of MPEG program streams of other writers: name | kind | arguments (see make-fixtures).
# mpgtx's cut of ffmpeg's program stream of large intra pictures: the cut's first video packet
# swallows the packets after it, and libavformat needs more than a few packets to tell its coding.
recipes+=(
  "mpgtx-source.mpg|file|-f lavfi -i testsrc=size=352x288:rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -ac 2 -c:v mpeg2video -g 12 -bf 2 -q:v 2 -c:a mp2 -f mpeg"
  "mpgtx-cut.mpg|mpgtx|$out/mpgtx-source.mpg [100k-]"
)
