# Recipes of the MPEG-2 program and transport streams: name | kind | arguments (see make-fixtures).
# Tiny pictures, a few seconds: open groups of pictures (B pictures before the I picture that
# starts a group refer back into the group before) and closed ones, MPEG audio, AC-3 and SMPTE 302M.
mpgClip=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=4")
mpgNtsc=(-f lavfi -i "testsrc=size=64x48:rate=30000/1001:duration=3")
mpgTone=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4" -ac 2)
mpgOpen=(-c:v mpeg2video -g 12 -bf 2 -b:v 400k)
mpgClosed=(-c:v mpeg2video -g 12 -bf 2 -flags +cgop -sc_threshold 1000000000 -b:v 400k)
recipes+=(
  "mpeg2-mp2-open.ts|file|${mpgClip[*]} ${mpgTone[*]} ${mpgOpen[*]} -timecode 10:00:00:00 -c:a mp2 -f mpegts"
  "mpeg2-302m-closed.ts|file|${mpgClip[*]} ${mpgTone[*]} ${mpgClosed[*]} -c:a s302m -strict -2 -f mpegts"
  "mpeg2-ac3-ntsc.ts|file|${mpgNtsc[*]} ${mpgTone[*]} ${mpgOpen[*]} -c:a ac3 -shortest -f mpegts"
  "mpeg2-mp2-closed.mpg|file|${mpgClip[*]} ${mpgTone[*]} ${mpgClosed[*]} -timecode 01:02:03:04 -c:a mp2 -f mpeg"
  "mpeg2-ac3-open.mpg|file|${mpgClip[*]} ${mpgTone[*]} ${mpgOpen[*]} -c:a ac3 -f vob"
  "mpeg1-mp2.mpg|file|${mpgClip[*]} ${mpgTone[*]} -c:v mpeg1video -g 12 -bf 2 -c:a mp2 -f mpeg"
  "mpeg2-two-programs.ts|file|${mpgClip[*]} ${mpgTone[*]} ${mpgClosed[*]} -c:a mp2 -program title=one:st=0 -program title=two:st=1 -f mpegts"
  "mpeg2-aac.ts|file|${mpgClip[*]} ${mpgTone[*]} ${mpgClosed[*]} -c:a aac -f mpegts"
)
mpgInterlaced=(-c:v mpeg2video -flags +ildct+ilme -g 12 -bf 2 -c:a mp2 -shortest -f mpegts)
recipes+=(
  "mpeg2-interlaced.ts|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=1 ${mpgTone[*]} ${mpgInterlaced[*]}"
  "mpeg2-720x480.ts|file|-f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=0.5 ${mpgTone[*]} ${mpgInterlaced[*]}"
)
# mpeg2enc (GStreamer, over mjpegtools) writes one sequence header for the whole stream: a decoder
# started at a later group of pictures has it only from the stream's start.
mpeg2enc="videotestsrc num-buffers=75 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1 ! mpeg2enc format=3 ! mpegvideoparse"
recipes+=(
  "mpeg2enc.ts|gst|$mpeg2enc ! mpegtsmux"
  "mpeg2enc.mpg|gst|$mpeg2enc ! mpegpsmux"
)
# Bare MPEG video streams, which carry no times: from ffmpeg (open groups, MPEG-1 too), from the
# mpeg2enc command line and from GStreamer's element over it.
recipes+=(
  "mpeg2-open.m2v|file|${mpgClip[*]} ${mpgOpen[*]} -f mpeg2video"
  "mpeg1.mpv|file|${mpgClip[*]} -c:v mpeg1video -g 12 -bf 2 -f mpeg1video"
  "mpeg2enc-source.y4m|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=3 -pix_fmt yuv420p"
  "mpeg2enc-cli.m2v|mpeg2enc|-f 3 -b 400 -g 6 -G 12 $out/mpeg2enc-source.y4m"
  "mpeg2enc-gst.m2v|gst|$mpeg2enc"
)
# HEVC with 5.1 AC-3 from GStreamer's mpegtsmux: a picture coding these streams are not read with.
recipes+=(
  "mpegtsmux-hevc-ac3.ts|gst|audiotestsrc num-buffers=75 samplesperbuffer=1920 ! audio/x-raw,channels=6,rate=48000,channel-mask=(bitmask)0x3f ! avenc_ac3 ! m. videotestsrc num-buffers=75 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1 ! x265enc ! h265parse ! mpegtsmux name=m"
)
# Times that start a second before the 33-bit presentation clock wraps, as a long recording's do.
recipes+=(
  "mpeg2-pts-wrap.ts|file|${mpgClip[*]} ${mpgTone[*]} ${mpgOpen[*]} -c:a mp2 -output_ts_offset 95442.7 -f mpegts"
)
