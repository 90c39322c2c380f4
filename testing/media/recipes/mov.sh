# QuickTime and MP4 fixtures: one per coding the reader must tell apart, and the layouts it must
# follow (composition offsets, edit lists, a timecode track, fragments, the movie header first).
movPicture=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=0.8")
movTone=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.8")
# Two seconds with a key frame each second, for reordered decoding and cuts.
movLong=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=2")
movLongTone=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=2")
movFragments=(${movPicture[*]} ${movTone[*]} -c:v libx264 -g 5 -c:a aac -movflags)
recipes+=(
  "xdcam-1080i.mp4|file|-f lavfi -i testsrc=size=1440x1080:rate=25:duration=0.08 -c:v mpeg2video -flags +ilme+ildct -top 1 -b:v 25M"
  "xdcam-1080p.mp4|file|-f lavfi -i testsrc=size=1920x1080:rate=25:duration=0.08 -c:v mpeg2video -b:v 35M"
  "mpeg2-sd.mp4|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.08 -c:v mpeg2video"
  "prores.mov|file|${movPicture[*]} -c:v prores_ks -profile:v 2"
  "dnxhd.mov|file|-f lavfi -i testsrc=size=1280x720:rate=25:duration=0.12 -c:v dnxhd -b:v 60M -pix_fmt yuv422p"
  "h264.mov|file|${movPicture[*]} ${movTone[*]} -c:v libx264 -g 8 -c:a pcm_s16le"
  "h264-all-key.mov|file|${movPicture[*]} -c:v libx264 -g 1"
  "hevc.mov|file|${movPicture[*]} -c:v libx265 -tag:v hvc1 -x265-params log-level=error"
  "v210.mov|file|${movPicture[*]} -c:v v210"
  "pal8.mov|file|${movPicture[*]} -c:v rawvideo -pix_fmt pal8"
  "qtrle.mov|file|${movPicture[*]} -c:v qtrle"
  "png.mov|file|${movPicture[*]} -c:v png"
  "png-alpha.mov|file|${movPicture[*]} -c:v png -pix_fmt rgba"
  "pcm24.mov|file|${movTone[*]} -c:a pcm_s24le"
  "h264-aac.mp4|file|${movPicture[*]} ${movTone[*]} -c:v libx264 -g 8 -c:a aac"
  "faststart.mp4|file|${movPicture[*]} ${movTone[*]} -c:v libx264 -g 8 -c:a aac -movflags faststart"
  "fragmented.mp4|file|${movPicture[*]} ${movTone[*]} -c:v libx264 -g 5 -c:a aac -movflags frag_keyframe+empty_moov"
  "fragmented-moof.mp4|file|${movPicture[*]} -c:v libx264 -g 5 -movflags frag_keyframe+empty_moov+default_base_moof"
  "timecode.mov|file|${movPicture[*]} -c:v prores_ks -timecode 10:00:00:12"
  "edit.mov|file|-ss 0.3 -i $out/h264.mov -c copy"
  # Main 10: x265 keeps its settings in a prefix SEI of the hvcC beside the parameter sets.
  "hevc-10bit.mp4|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 12 -c:v libx265 -tag:v hvc1 -x265-params log-level=error:bframes=2 -pix_fmt yuv420p10le"
  "hevc-10bit-100x60.mp4|file|-f lavfi -i testsrc2=size=100x60:rate=25 -frames:v 12 -c:v libx265 -x265-params log-level=error -pix_fmt yuv420p10le"
  "hevc-10bit-1frame.mp4|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 1 -c:v libx265 -tag:v hvc1 -x265-params log-level=error -pix_fmt yuv420p10le"
  "hevc-gop25.mp4|file|${movLong[*]} -c:v libx265 -tag:v hvc1 -x265-params keyint=25:min-keyint=25:log-level=error"
  "h264-gop25.mp4|file|${movLong[*]} ${movLongTone[*]} -c:v libx264 -g 25 -bf 3 -c:a aac"
  "h264-cut.mp4|file|-ss 1.3 -i $out/h264-gop25.mp4 -c copy"
  # 76 frames under one key frame, cut nine frames in: every packet stays in the file.
  "h264-one-gop.mp4|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=3.04 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=3.04 -c:v libx264 -c:a aac"
  "h264-one-gop-cut.mp4|file|-ss 0.36 -i $out/h264-one-gop.mp4 -c copy"
  "delayed-video.mov|file|-itsoffset 0.4 ${movPicture[*]} ${movTone[*]} -fps_mode passthrough -c:v libx264 -g 8 -c:a pcm_s16le"
  "delayed-audio.mov|file|${movPicture[*]} -itsoffset 0.4 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=0.3 -c:v libx264 -g 8 -c:a pcm_s16le"
  "frag-every-frame.mp4|file|${movFragments[*]} frag_every_frame"
  "frag-every-frame-empty.mp4|file|${movFragments[*]} frag_every_frame+empty_moov"
  "frag-duration.mp4|file|${movFragments[*]} frag_keyframe+empty_moov -frag_duration 40000"
  "frag-separate-moof.mp4|file|${movFragments[*]} frag_keyframe+empty_moov+separate_moof -frag_duration 40000"
  # Four seconds of stereo at 44.1 kHz beside 30 frames a second: the fragments' base times, not
  # their run durations (some 0), place the audio, and some repeat the one before.
  "frag-every-frame-long.mp4|file|-f lavfi -i testsrc=size=64x48:rate=30:duration=4 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 -ac 2 -c:v libx264 -g 5 -c:a aac -movflags frag_every_frame+empty_moov"
  "frag-base-moof.mp4|file|${movFragments[*]} frag_every_frame+empty_moov+default_base_moof"
  # A live stream cut into fragmented pieces of a second: a piece after the first begins at a base
  # decode time past 0.
  "live-pieces|seq|-f lavfi -i testsrc=size=64x48:rate=25:duration=3 -c:v libx264 -g 25 -keyint_min 25 -sc_threshold 0 -f hls -hls_time 1 -hls_segment_type fmp4 -hls_playlist_type vod live-pieces/live.m3u8"
)
# Files of GStreamer's QuickTime and MP4 muxers: PCM of every width and byte order qtmux writes (8 bits
# in a version-0 description, 24 and 32 in version 1 under "sowt"/"twos"), AC-3 with no samples per
# packet in its description, 5.1 AC-3 whose sample entry says 2 channels, MPEG audio in "mp4a", and
# PCM in movie fragments.
gstTone="audiotestsrc num-buffers=10 samplesperbuffer=1920 freq=440 !"
for width in U8 S8 S16LE S16BE S24LE S24BE S32LE S32BE; do
  recipes+=("qtmux-${width,,}.mov|gst|$gstTone audio/x-raw,format=$width,channels=2,rate=48000 ! qtmux")
done
recipes+=(
  "qtmux-ac3.mov|gst|$gstTone audio/x-raw,channels=2,rate=48000 ! avenc_ac3 ! qtmux"
  "mp4mux-ac3-51.mp4|gst|$gstTone audio/x-raw,channels=6,rate=48000,channel-mask=(bitmask)0x3f ! avenc_ac3 ! mp4mux"
  "mp4mux-mp3.mp4|gst|$gstTone audio/x-raw,channels=2,rate=48000 ! lamemp3enc ! mp4mux"
  "mp4mux-mp2.mp4|gst|$gstTone audio/x-raw,channels=2,rate=48000 ! avenc_mp2 ! mp4mux"
  "mp3.mp4|file|${movTone[*]} -c:a libmp3lame"
  "ac3-51.mp4|file|${six[*]} -t 0.4 -c:a ac3"
  "qtmux-frag-pcm.mov|gst|$gstTone audio/x-raw,format=S16LE,channels=2,rate=48000 ! qtmux fragment-duration=100"
  "qtmux-frag-s24le.mov|gst|$gstTone audio/x-raw,format=S24LE,channels=2,rate=48000 ! qtmux fragment-duration=100"
)
# Streams that start late, as GStreamer's muxers write them: an empty edit of half a second before
# the sound (PCM by qtmux, AAC by mp4mux), and one of 0.3 s before the picture (under a tone whose
# phase 0.3 s on is not its phase at the start).
gstLatePicture="videotestsrc pattern=ball num-buffers=25 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1 ! x264enc ! mux."
gstLateTone="audiotestsrc timestamp-offset=500000000 num-buffers=10 samplesperbuffer=1920 ! audio/x-raw"
recipes+=(
  "qtmux-late-sound.mov|gst|$gstLatePicture $gstLateTone,format=S16LE,channels=2,rate=48000 ! mux. qtmux name=mux"
  "mp4mux-late-aac.mp4|gst|$gstLatePicture $gstLateTone,channels=2,rate=48000 ! avenc_aac ! mux. mp4mux name=mux"
  "qtmux-late-picture.mov|gst|videotestsrc pattern=ball timestamp-offset=300000000 num-buffers=25 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1 ! x264enc ! mux. audiotestsrc freq=437 num-buffers=10 samplesperbuffer=1920 ! audio/x-raw,format=S16LE,channels=2,rate=48000 ! mux. qtmux name=mux"
)
# Opus, which the reader does not decode, in MP4 from ffmpeg and mp4mux.
recipes+=(
  "opus.mp4|file|${movPicture[*]} ${movTone[*]} -c:v libx264 -g 8 -c:a libopus"
  "mp4mux-opus.mp4|gst|$gstLatePicture audiotestsrc num-buffers=10 samplesperbuffer=1920 ! audio/x-raw,rate=48000,channels=2 ! opusenc ! mux. mp4mux name=mux"
)
# One picture shown for four seconds (a frame rate of 1/4) over four seconds of AAC.
recipes+=(
  "still-4s-aac.mp4|file|-f lavfi -i testsrc=size=64x48:rate=1/4:duration=4 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=4 -c:v libx264 -c:a aac"
)
