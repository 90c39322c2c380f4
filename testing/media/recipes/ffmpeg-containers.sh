# Recipes of the files read through libavformat: name | kind | arguments (see make-fixtures).
clip=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=2")
ntsc=(-f lavfi -i "testsrc=size=64x48:rate=30000/1001:duration=2")
pal=(-f lavfi -i "testsrc=size=720x576:rate=25:duration=1")
tone48=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=2" -ac 2)
tone44=(-f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2")
ntscDv=(-f lavfi -i "testsrc=size=720x480:rate=30000/1001:duration=1")
# Two stereo pairs, for the second pair of 50 Mbit/s DV.
twoTones48=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=2" -f lavfi -i "sine=frequency=880:sample_rate=48000:duration=2")
hd30=(-f lavfi -i "testsrc=size=1280x720:rate=30000/1001:duration=1")
hd25=(-f lavfi -i "testsrc=size=1280x720:rate=25:duration=1")
# Four seconds with key frames 50 apart and no scene-cut key frames: groups longer than any guess.
long=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=4")
longTone48=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4" -ac 2)
longTone44=(-f lavfi -i "sine=frequency=440:sample_rate=44100:duration=4")
gop50=(-g 50 -sc_threshold 1000000000)
recipes+=(
  "mpeg4.avi|file|${clip[*]} ${tone48[*]} -c:v mpeg4 -g 12 -bf 0 -c:a pcm_s16le"
  "ntsc.avi|file|${ntsc[*]} -c:v mpeg4 -g 15"
  "ac3-and-pcm.avi|file|${clip[*]} ${tone48[*]} -map 0:v -map 1:a -map 1:a -c:v mpeg4 -c:a:0 ac3 -c:a:1 pcm_s16le"
  "pal.dv|file|${pal[*]} ${tone48[*]} -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -f dv"
  "ntsc.dv|file|${ntscDv[*]} ${tone48[*]} -c:v dvvideo -pix_fmt yuv411p -c:a pcm_s16le -f dv"
  "dv100-1080i-sound.dv|file|-f lavfi -i testsrc2=size=1440x1080:rate=25:duration=0.2 ${tone48[*]} -shortest -c:v dvvideo -pix_fmt yuv422p -c:a pcm_s16le -f dv"
  "dv50-two-pairs.dv|file|${pal[*]} ${twoTones48[*]} -map 0 -map 1 -map 2 -ac 2 -c:v dvvideo -pix_fmt yuv422p -c:a pcm_s16le -f dv"
  "wmv2.wmv|file|${clip[*]} ${tone48[*]} -c:v wmv2 -g 12 -c:a wmav2"
  "flv1.flv|file|${clip[*]} ${tone44[*]} -c:v flv -g 12 -c:a libmp3lame"
  "xdcam720-30.avi|file|${hd30[*]} -c:v mpeg2video -pix_fmt yuv420p -g 15 -q:v 24"
  "xdcam720-25.avi|file|${hd25[*]} -c:v mpeg2video -pix_fmt yuv420p -g 12 -q:v 24"
  "mpeg4-gop50.avi|file|${long[*]} ${longTone48[*]} -c:v mpeg4 ${gop50[*]} -bf 0 -c:a pcm_s16le"
  "wmv2-gop50.wmv|file|${long[*]} ${longTone48[*]} -c:v wmv2 ${gop50[*]} -c:a wmav2"
  "flv1-gop50.flv|file|${long[*]} ${longTone44[*]} -c:v flv ${gop50[*]} -c:a libmp3lame"
  "two-video.avi|file|${clip[*]} -f lavfi -i smptebars=size=64x48:rate=25:duration=2 -map 0 -map 1 -c:v:0 mpeg4 -g 12 -bf 0 -c:v:1 mjpeg -pix_fmt:v:1 yuvj420p"
)
# H.264 in FLV from three writers: GStreamer's flvmux over x264enc, the x264 command line's own FLV
# output, and ffmpeg's; two seconds, B pictures, a key frame every 24 frames.
recipes+=(
  "flv-source.y4m|file|${clip[*]} -pix_fmt yuv420p"
  "x264-cli.flv|x264|--keyint 24 --min-keyint 24 --bframes 3 $out/flv-source.y4m"
  "flvmux-h264.flv|gst|videotestsrc num-buffers=50 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1 ! x264enc key-int-max=24 bframes=3 ! flvmux"
  "h264.flv|file|${clip[*]} -c:v libx264 -pix_fmt yuv420p -g 24 -keyint_min 24 -bf 3"
)
# Files of GStreamer's muxers, whose video encoders start their pictures 1000 hours in: asfmux writes
# them so beside sound that starts at 0, avimux from 0.
gstPictures="videotestsrc num-buffers=75 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1"
gstSound="audiotestsrc num-buffers=75 samplesperbuffer=1920 ! audio/x-raw,channels=2"
recipes+=(
  "wmv2-1000-hours.wmv|file|${clip[*]} ${tone48[*]} -c:v wmv2 -g 12 -c:a wmav2 -output_ts_offset 3600000"
  "asfmux-wmv2.wmv|gst|$gstSound,rate=48000 ! avenc_wmav2 ! queue ! m. $gstPictures ! avenc_wmv2 ! queue ! asfmux name=m"
  "avimux-mpeg4.avi|gst|$gstSound,rate=48000,format=S16LE ! queue ! m. $gstPictures ! avenc_mpeg4 ! queue ! avimux name=m"
)
# Sound that leads its pictures in the file by seconds, 8 seconds each: ffmpeg's FLV and MOV muxers
# write it ahead by the audio preload (its AVI and transport stream muxers do not), mp4mux in chunks
# of its interleave time.
leadClip=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=8")
leadTone48=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=8" -ac 2)
leadTone44=(-f lavfi -i "sine=frequency=440:sample_rate=44100:duration=8")
recipes+=(
  "sound-5s-ahead.flv|file|${leadClip[*]} ${leadTone44[*]} -c:v flv -g 12 -c:a libmp3lame -audio_preload 5000000"
  "mp4mux-5s-interleave.mp4|gst|audiotestsrc num-buffers=200 samplesperbuffer=1920 ! audio/x-raw,channels=2,rate=48000 ! avenc_aac ! queue ! m. videotestsrc num-buffers=200 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1 ! x264enc key-int-max=25 ! queue ! mp4mux interleave-time=5000000000 name=m"
  "flv1-gop50-sound-3s-ahead.flv|file|${long[*]} ${longTone44[*]} -c:v flv ${gop50[*]} -c:a libmp3lame -audio_preload 3000000"
  "sound-5s-ahead.mov|file|${leadClip[*]} ${leadTone48[*]} -c:v libx264 -pix_fmt yuv420p -g 25 -c:a pcm_s16le -audio_preload 5000000"
)
# Sound that starts 2 s before the first picture (ffmpeg's -itsoffset on the sound): its start time is
# 2 s before the pictures'.
earlyTone48=(-itsoffset -2 -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=6" -ac 2)
earlyTone44=(-itsoffset -2 -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=6")
recipes+=(
  "sound-2s-early.flv|file|${long[*]} ${earlyTone44[*]} -c:v flv -g 12 -c:a libmp3lame"
  "sound-2s-early.wmv|file|${long[*]} ${earlyTone48[*]} -c:v wmv2 -g 12 -c:a wmav2"
)
# Sound that starts 0.5 s after the first picture: ffmpeg's -itsoffset on the sound (its FLV muxer
# starts it 0.475 s in, its ASF muxer 0.457 s), and audiotestsrc's timestamp offset through flvmux.
lateTone48=(-itsoffset 0.5 -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=3" -ac 2)
lateTone44=(-itsoffset 0.5 -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=3")
recipes+=(
  "sound-late.flv|file|${long[*]} ${lateTone44[*]} -c:v flv -g 12 -c:a libmp3lame"
  "sound-late.wmv|file|${long[*]} ${lateTone48[*]} -c:v wmv2 -g 12 -c:a wmav2"
  "flvmux-sound-late.flv|gst|audiotestsrc timestamp-offset=500000000 num-buffers=50 samplesperbuffer=1764 ! audio/x-raw,channels=1,rate=44100 ! lamemp3enc ! mpegaudioparse ! queue ! m. videotestsrc num-buffers=100 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1 ! x264enc key-int-max=12 ! queue ! flvmux name=m"
)
# Formats FFmpeg reads that the file-type list leaves out, which the reader refuses (README.md names them).
refusedTone=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.5")
refusedPicture=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=0.5")
recipes+=(
  "refused.mp3|file|${refusedTone[*]} -c:a libmp3lame"
  "refused.aac|file|${refusedTone[*]} -c:a aac -f adts"
  "refused.ac3|file|${refusedTone[*]} -c:a ac3"
  "refused.flac|file|${refusedTone[*]} -c:a flac"
  "refused.ogg|file|${refusedTone[*]} -c:a libvorbis"
  "refused.opus|file|${refusedTone[*]} -c:a libopus"
  "refused.webm|file|${refusedPicture[*]} ${refusedTone[*]} -c:v libvpx-vp9 -c:a libopus"
  "refused.mkv|file|${refusedPicture[*]} ${refusedTone[*]} -c:v libx264 -pix_fmt yuv420p -c:a pcm_s16le"
  "refused.h264|file|${refusedPicture[*]} -c:v libx264 -pix_fmt yuv420p -f h264"
  "refused.hevc|file|${refusedPicture[*]} -c:v libx265 -x265-params log-level=error -pix_fmt yuv420p -f hevc"
)
