# Recipes of the MXF reader's fixtures (see make-fixtures): small pictures, short durations.
mxf_picture=(-f lavfi -i testsrc=size=64x48:rate=25:duration=2)
mxf_short=(-f lavfi -i testsrc=size=64x48:rate=25:duration=0.4)
mxf_tone=(-f lavfi -i sine=frequency=440:sample_rate=48000:duration=2)
mxf_blip=(-f lavfi -i sine=frequency=1000:sample_rate=48000:duration=0.2)
recipes+=(
  "mpeg2-422.mxf|file|${mxf_picture[*]} ${mxf_tone[*]} -map 0:v -map 1:a -map 1:a -c:v mpeg2video -pix_fmt yuv422p -g 12 -bf 2 -b:v 1M -c:a pcm_s24le -timecode 10:00:00:00"
  "mpeg2-420.mxf|file|${mxf_picture[*]} ${mxf_tone[*]} -map 0:v -map 1:a -c:v mpeg2video -pix_fmt yuv420p -g 15 -bf 2 -b:v 1M -c:a pcm_s16le -timecode 01:02:03:04"
  "dnxhr.mxf|file|-f lavfi -i testsrc=size=256x144:rate=25:duration=0.4 ${mxf_tone[*]} -shortest -c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p -c:a pcm_s24le"
  "jpeg2000.mxf|file|${mxf_short[*]} -c:v jpeg2000"
  "h264.mxf|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=0.8 -c:v libx264 -pix_fmt yuv420p -g 10 -bf 2"
  "prores.mxf|file|${mxf_short[*]} -c:v prores -profile:v 2 -pix_fmt yuv422p10le"
  "dv25.mxf|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.2 ${mxf_blip[*]} -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le"
  "d10.mxf|file|-f lavfi -i testsrc=size=720x608:rate=25:duration=0.2 ${mxf_blip[*]} -c:v mpeg2video -pix_fmt yuv422p -g 1 -bf 0 -b:v 50M -minrate 50M -maxrate 50M -bufsize 2000000 -rc_init_occupancy 2000000 -intra_vlc 1 -non_linear_quant 1 -dc 10 -qmin 1 -qmax 12 -ps 1 -flags +ildct+low_delay -top 1 -c:a pcm_s16le -f mxf_d10"
  "dnxhr-atom.mxf|file|-f lavfi -i testsrc=size=256x144:rate=25:duration=0.4 -c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p -f mxf_opatom"
  "pcm-atom.mxf|file|-f lavfi -i sine=frequency=440:sample_rate=48000:duration=0.4 -c:a pcm_s24le -f mxf_opatom"
)
# Codings whose frame sizes are fixed: two frames each, to keep them small.
recipes+=(
  "dnxhd.mxf|file|-f lavfi -i testsrc=size=1280x720:rate=25:duration=0.08 -c:v dnxhd -b:v 90M -pix_fmt yuv422p"
  "avci100.mxf|file|-f lavfi -i testsrc=size=1920x1080:rate=25:duration=0.08 -c:v libx264 -avcintra-class 100 -pix_fmt yuv422p10le -flags +ildct -x264opts interlaced=1"
  "avci50.mxf|file|-f lavfi -i testsrc=size=1440x1080:rate=25:duration=0.08 -c:v libx264 -avcintra-class 50 -pix_fmt yuv420p10le -x264opts interlaced=1"
  "dv50.mxf|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.08 -c:v dvvideo -pix_fmt yuv422p"
  "dvhd.mxf|file|-f lavfi -i testsrc=size=1440x1080:rate=25:duration=0.08 -c:v dvvideo -pix_fmt yuv422p"
  "dv-atom.mxf|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.08 -c:v dvvideo -pix_fmt yuv420p -f mxf_opatom"
  "mpeg2-atom.mxf|file|${mxf_short[*]} -c:v mpeg2video -f mxf_opatom"
)
# H.264 under every coding label ffmpeg gives it, by profile: long groups with B pictures under the
# 31.xx labels, intra-only pictures under the 32.xx ones (large enough that the first picture's
# parameter sets lie in its first 512 bytes, as the AVC-Intra decoder looks for them).
mxf_avc=(-f lavfi -i testsrc=size=64x48:rate=25:duration=0.8 -c:v libx264 -g 10 -bf 2)
mxf_avc_intra=(-f lavfi -i testsrc=size=320x240:rate=25:duration=0.2 -c:v libx264 -g 1)
recipes+=(
  "h264-baseline.mxf|file|${mxf_avc[*]} -profile:v baseline -pix_fmt yuv420p"
  "h264-main.mxf|file|${mxf_avc[*]} -profile:v main -pix_fmt yuv420p"
  "h264-high10.mxf|file|${mxf_avc[*]} -pix_fmt yuv420p10le"
  "h264-high422.mxf|file|${mxf_avc[*]} -pix_fmt yuv422p"
  "h264-high444.mxf|file|${mxf_avc[*]} -pix_fmt yuv444p"
  "h264-high10-intra.mxf|file|${mxf_avc_intra[*]} -pix_fmt yuv420p10le"
  "h264-high422-intra.mxf|file|${mxf_avc_intra[*]} -pix_fmt yuv422p"
  "h264-high444-intra.mxf|file|${mxf_avc_intra[*]} -pix_fmt yuv444p"
)
# Long files for the benchmark: a constant-size DNxHR file and a long-GOP MPEG-2 file whose writer
# starts a body partition every ten seconds.
recipes+=(
  "bench-dnxhr-long.mxf|file|-f lavfi -i color=c=gray:size=256x120:rate=25:duration=20 -c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p"
  "bench-mpeg2-long.mxf|file|-f lavfi -i color=c=gray:size=16x16:rate=25:duration=240 -c:v mpeg2video -g 12 -bf 2 -b:v 50k"
)
# Files of GStreamer's mxfmux, whose picture descriptors give no coding label (DNxHD, DV,
# uncompressed) or only a generic one (MPEG-2, AVC), and a JPEG 2000 one whose label is not the
# JPEG 2000 one: the essence container label and the essence's own headers tell the coding.
# MPEG-2 and DV come as ffmpeg's elementary streams, muxed by mxfmux.
mxfmuxPicture="videotestsrc num-buffers=10 ! video/x-raw,framerate=25/1"
recipes+=(
  "mxfmux-source-422.m2v|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.4 -c:v mpeg2video -pix_fmt yuv422p -g 5 -bf 2 -b:v 10M"
  "mxfmux-source-420.m2v|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.4 -c:v mpeg2video -pix_fmt yuv420p -g 5 -bf 2"
  "mxfmux-source.dv|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.4 -c:v dvvideo -pix_fmt yuv420p -f dv"
  "mxfmux-mpeg2-422.mxf|gst|filesrc location=$out/mxfmux-source-422.m2v ! mpegvideoparse ! mxfmux"
  "mxfmux-mpeg2-420.mxf|gst|filesrc location=$out/mxfmux-source-420.m2v ! mpegvideoparse ! mxfmux"
  "mxfmux-mpeg2enc.mxf|gst|$mxfmuxPicture,format=I420,width=720,height=576 ! mpeg2enc format=3 ! mpegvideoparse ! mxfmux"
  "mxfmux-dv25.mxf|gst|filesrc location=$out/mxfmux-source.dv blocksize=144000 ! video/x-dv,systemstream=true,width=720,height=576,framerate=25/1 ! mxfmux"
  "mxfmux-dnxhd.mxf|gst|videotestsrc num-buffers=3 ! video/x-raw,framerate=25/1,format=Y42B,width=1280,height=720 ! avenc_dnxhd bitrate=90000000 ! mxfmux"
  "mxfmux-jpeg2000.mxf|gst|$mxfmuxPicture,format=I420,width=64,height=48 ! openjpegenc ! mxfmux"
  "mxfmux-uyvy.mxf|gst|$mxfmuxPicture,format=UYVY,width=64,height=48 ! mxfmux"
  "mxfmux-h264.mxf|gst|$mxfmuxPicture,format=I420,width=64,height=48 ! x264enc ! h264parse ! mxfmux"
  "mxfmux-h264-open-gop.mxf|gst|videotestsrc num-buffers=50 ! video/x-raw,framerate=25/1,format=I420,width=64,height=48 ! x264enc key-int-max=12 bframes=2 b-pyramid=false option-string=open-gop=1 ! h264parse ! mxfmux"
  "mxfmux-h264-422-10bit.mxf|gst|$mxfmuxPicture,format=I422_10LE,width=64,height=48 ! x264enc key-int-max=5 bframes=2 ! h264parse ! mxfmux"
)
# GStreamer's own decode of mxfmux's MPEG-2 with B pictures, whose index gives every temporal offset
# as 0: ffmpeg's timing of the file follows the index and repeats and drops pictures, so its frames
# are taken as they leave its decoder and checked against these.
recipes+=("mxfmux-mpeg2-420.yuv|gst|filesrc location=$out/mxfmux-mpeg2-420.mxf ! mxfdemux ! avdec_mpeg2video ! video/x-raw,format=I420")
# The same pictures as mxfmux-uyvy.mxf, raw: what GStreamer muxed, to judge the reader by where
# ffmpeg reads no uncompressed picture without a coding label.
recipes+=("mxfmux-uyvy.raw|gst|$mxfmuxPicture,format=UYVY,width=64,height=48")
# mxfmux with sound: one sound element per track after the picture in each edit unit, and an index
# whose delta-entry array is empty. NTSC's sound elements alternate 1602 and 1601 samples. The muxer
# is named last and linked to before it is made, so that its pads come in the order of the branches.
# A tone of as many 40 ms buffers as the pictures last.
mxfmuxTone="audiotestsrc samplesperbuffer=1920 num-buffers"
mxfmuxNtscTone="audiotestsrc num-buffers=16 samplesperbuffer=1001 ! audio/x-raw,format=S16LE,rate=48000,channels=1"
recipes+=(
  "mxfmux-source-ntsc.dv|file|-f lavfi -i testsrc=size=720x480:rate=30000/1001:duration=0.4 -frames:v 10 -c:v dvvideo -pix_fmt yuv411p -f dv"
  "mxfmux-source-dv50.dv|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.2 -c:v dvvideo -pix_fmt yuv422p -b:v 50M -f dv"
  "mxfmux-source-422p-hl.m2v|file|-f lavfi -i testsrc=size=1920x1080:rate=25:duration=0.2 -c:v mpeg2video -pix_fmt yuv422p -profile:v 0 -level:v 2 -g 5 -bf 2 -b:v 20M"
  "mxfmux-sound-dnxhd.mxf|gst|videotestsrc num-buffers=3 ! video/x-raw,framerate=25/1,format=Y42B,width=1280,height=720 ! avenc_dnxhd bitrate=90000000 ! m. $mxfmuxTone=3 ! audio/x-raw,rate=48000,format=S16LE,channels=2 ! m. mxfmux name=m"
  "mxfmux-sound-dv25-ntsc.mxf|gst|filesrc location=$out/mxfmux-source-ntsc.dv blocksize=120000 ! video/x-dv,systemstream=true,width=720,height=480,framerate=30000/1001 ! m. $mxfmuxNtscTone ! m. $mxfmuxNtscTone ! m. $mxfmuxNtscTone ! m. $mxfmuxNtscTone ! m. mxfmux name=m"
  "mxfmux-sound-dv50.mxf|gst|filesrc location=$out/mxfmux-source-dv50.dv blocksize=288000 ! video/x-dv,systemstream=true,width=720,height=576,framerate=25/1 ! m. $mxfmuxTone=5 ! audio/x-raw,rate=48000,format=S16LE,channels=2 ! m. mxfmux name=m"
  "mxfmux-sound-h264.mxf|gst|videotestsrc num-buffers=10 ! video/x-raw,framerate=50/1,format=I420,width=1280,height=720 ! x264enc key-int-max=5 bframes=2 ! h264parse ! m. $mxfmuxTone=5 ! audio/x-raw,rate=48000,format=S16LE,channels=2 ! m. mxfmux name=m"
  "mxfmux-sound-mpeg2-422p.mxf|gst|filesrc location=$out/mxfmux-source-422p-hl.m2v ! mpegvideoparse ! m. $mxfmuxTone=5 ! audio/x-raw,rate=48000,format=S24LE,channels=2 ! m. mxfmux name=m"
  "mxfmux-sound-mpeg2enc.mxf|gst|videotestsrc num-buffers=10 ! video/x-raw,framerate=25/1,format=I420,width=720,height=576 ! mpeg2enc format=3 ! mpegvideoparse ! m. $mxfmuxTone=10 ! audio/x-raw,rate=48000,format=S16LE,channels=2 ! m. $mxfmuxTone=10 ! audio/x-raw,rate=48000,format=S24LE,channels=1 ! m. mxfmux name=m"
  # A second of sound behind 0.4 s of pictures: the edit units after the last picture hold sound alone.
  "mxfmux-sound-past-pictures.mxf|gst|videotestsrc num-buffers=10 ! video/x-raw,framerate=25/1,format=I420,width=720,height=576 ! mpeg2enc format=3 ! mpegvideoparse ! m. $mxfmuxTone=25 ! audio/x-raw,rate=48000,format=S16LE,channels=2 ! m. mxfmux name=m"
)
# DNxHR from mxfmux gives a component depth of 0 (not given): the essence's own header tells it.
recipes+=(
  "mxfmux-dnxhr-hq-720p50.mxf|gst|videotestsrc num-buffers=3 ! video/x-raw,framerate=50/1,format=Y42B,width=1280,height=720 ! avenc_dnxhd profile=dnxhr_hq ! mxfmux"
)
# mpeg2enc's MPEG-2 with one sequence header for the whole stream, muxed by mxfmux: NTSC at 29.97 and
# PAL at 16:9, groups of 12 with B pictures.
recipes+=(
  "mxfmux-mpeg2enc-ntsc.mxf|gst|videotestsrc num-buffers=30 ! video/x-raw,framerate=30000/1001,format=I420,width=720,height=480 ! mpeg2enc format=3 max-gop-size=12 ! mpegvideoparse ! mxfmux"
  "mxfmux-mpeg2enc-pal-16x9.mxf|gst|videotestsrc num-buffers=30 ! video/x-raw,framerate=25/1,format=I420,width=720,height=576 ! mpeg2enc format=3 aspect=3 max-gop-size=12 ! mpegvideoparse ! mxfmux"
)
