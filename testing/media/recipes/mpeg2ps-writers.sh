# Recipes of MPEG program streams of other writers: name | kind | arguments (see make-fixtures).
# mpgtx's cut of ffmpeg's program stream of large intra pictures: the cut's first video packet
# swallows the packets after it, and libavformat needs more than a few packets to tell its coding.
recipes+=(
  "mpgtx-source.mpg|file|-f lavfi -i testsrc=size=352x288:rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -ac 2 -c:v mpeg2video -g 12 -bf 2 -q:v 2 -c:a mp2 -f mpeg"
  "mpgtx-cut.mpg|mpgtx|$out/mpgtx-source.mpg [100k-]"
  # ffmpeg's defaults (groups of 12, no B pictures), cut late: the cut's first pictures refer to
  # ones it lost, and ffmpeg shows the file from its first I picture.
  "mpgtx-source-4s.mpg|file|-f lavfi -i testsrc=size=352x288:rate=25 -f lavfi -i sine -t 4 -c:v mpeg2video -c:a mp2 -f mpeg"
  "mpgtx-cut-4s-300k.mpg|mpgtx|$out/mpgtx-source-4s.mpg [300k-]"
  "mpgtx-cut-4s-100k.mpg|mpgtx|$out/mpgtx-source-4s.mpg [100k-]"
)
# mjpegtools' own elementary streams for mplex: MPEG-2 and MPEG-1 pictures of mpeg2enc (recipes that
# read made files are made in the order of the recipes, so these come first).
recipes+=(
  "mplex-source.y4m|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=3 -pix_fmt yuv420p"
  "mplex-mpeg2.m2v|mpeg2enc|-f 3 -b 400 -g 6 -G 12 $out/mplex-source.y4m"
  "mplex-mpeg1.m1v|mpeg2enc|-f 0 $out/mplex-source.y4m"
)
# DVD LPCM by mjpegtools' mplex in its DVD form (with navigation packets), from raw big-endian samples:
# 16 and 24 bits, and two tracks of 16-bit stereo and 24-bit mono. Read as 20-bit, the 24-bit samples
# make 3.6 s of other sound, longer than the pictures.
mplexTone=(-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 -f lavfi -i sine=frequency=660:sample_rate=48000:duration=3 -filter_complex [0][1]amerge=inputs=2)
recipes+=(
  "mplex-tone16.lpcm|file|${mplexTone[*]} -f s16be"
  "mplex-tone24.lpcm|file|${mplexTone[*]} -f s24be"
  "mplex-mono24.lpcm|file|-f lavfi -i sine=frequency=550:sample_rate=48000:duration=3 -f s24be"
  "mplex-lpcm16.mpg|mplex|-f 8 -L 48000:2:16 $out/mplex-mpeg2.m2v $out/mplex-tone16.lpcm"
  "mplex-lpcm20.mpg|mplex|-f 8 -L 48000:2:20 $out/mplex-mpeg2.m2v $out/mplex-tone24.lpcm"
  "mplex-lpcm24.mpg|mplex|-f 8 -L 48000:2:24 $out/mplex-mpeg2.m2v $out/mplex-tone24.lpcm"
  "mplex-lpcm-two.mpg|mplex|-f 8 -L 48000:2:16,48000:1:24 $out/mplex-mpeg2.m2v $out/mplex-tone16.lpcm $out/mplex-mono24.lpcm"
)
# dvdauthor's VOBs of mplex's: its navigation packets rewritten, the stream starting later.
recipes+=(
  "dvdauthor-lpcm20.mpg|dvdauthor|PAL $out/mplex-lpcm20.mpg"
  "dvdauthor-lpcm-two.mpg|dvdauthor|PAL $out/mplex-lpcm-two.mpg"
)
# 44.1 kHz MP2 in Video CD and Super Video CD program streams: ffmpeg's VCD and mplex's VCD (MPEG-1
# pictures of mpeg2enc) and SVCD forms.
recipes+=(
  "mplex-tone44k.mp2|file|-f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 -ac 2 -c:a mp2 -b:a 224k -f mp2"
  "ffmpeg-vcd.mpg|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=2 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -target pal-vcd"
  "mplex-vcd.mpg|mplex|-f 1 $out/mplex-mpeg1.m1v $out/mplex-tone44k.mp2"
  "mplex-svcd.mpg|mplex|-f 4 $out/mplex-mpeg2.m2v $out/mplex-tone44k.mp2"
)
# Other sound of DVD private streams, by mplex from ffmpeg's elementary streams: AC-3, which is read,
# and DTS, which no decoder here takes and the reader names as a track it cannot read.
recipes+=(
  "mplex-tone.ac3|file|-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 -ac 2 -c:a ac3 -f ac3"
  "mplex-tone.dts|file|-f lavfi -i sine=frequency=440:sample_rate=48000:duration=3 -ac 2 -c:a dca -strict -2 -f dts"
  "mplex-ac3.mpg|mplex|-f 8 $out/mplex-mpeg2.m2v $out/mplex-tone.ac3"
  "mplex-dts.mpg|mplex|-f 8 $out/mplex-mpeg2.m2v $out/mplex-tone.dts"
)
