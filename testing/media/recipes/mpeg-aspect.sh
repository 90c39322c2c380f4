# MPEG-1 and MPEG-2 video whose sequence headers state a picture shape other than that of their
# pixels: 16:9 and 4:3 standard-definition pictures and a 2.21:1 one from mjpegtools (mpeg2enc, mplex,
# dvdauthor), from GStreamer's element over mpeg2enc and from ffmpeg, in program and transport
# streams; a 16:9 VCD and a 4:3 one (MPEG-1 pel aspect ratios); and ffmpeg's sequence display
# extension.
recipes+=(
  "aspect-source-576.y4m|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.48 -pix_fmt yuv420p"
  "aspect-source-288.y4m|file|-f lavfi -i testsrc=size=352x288:rate=25:duration=0.48 -pix_fmt yuv420p"
  "mpeg2enc-dvd-wide.m2v|mpeg2enc|-f 8 -a 3 $out/aspect-source-576.y4m"
  "mpeg2enc-dvd-narrow.m2v|mpeg2enc|-f 8 -a 2 $out/aspect-source-576.y4m"
  "mpeg2enc-221.m2v|mpeg2enc|-f 3 -b 3000 -a 4 $out/aspect-source-576.y4m"
  "mpeg2enc-vcd-wide.m1v|mpeg2enc|-f 1 -a 3 $out/aspect-source-288.y4m"
  "mpeg2enc-vcd-narrow.m1v|mpeg2enc|-f 1 -a 2 $out/aspect-source-288.y4m"
  "mplex-dvd-wide.mpg|mplex|-f 8 $out/mpeg2enc-dvd-wide.m2v"
  "mplex-dvd-narrow.mpg|mplex|-f 8 $out/mpeg2enc-dvd-narrow.m2v"
  "mplex-221.mpg|mplex|-f 3 $out/mpeg2enc-221.m2v"
  "mplex-vcd-wide.mpg|mplex|-f 1 $out/mpeg2enc-vcd-wide.m1v"
  "mplex-vcd-narrow.mpg|mplex|-f 1 $out/mpeg2enc-vcd-narrow.m1v"
  "dvdauthor-wide.vob|dvdauthor|PAL $out/mplex-dvd-wide.mpg"
  "mpeg2enc-wide.ts|gst|videotestsrc num-buffers=12 ! video/x-raw,format=I420,width=720,height=576,framerate=25/1 ! mpeg2enc format=3 bitrate=3000 aspect=3 ! mpegvideoparse ! mpegtsmux"
  "mpeg2-wide.ts|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.48 -c:v mpeg2video -aspect 16:9 -g 12 -b:v 3M -f mpegts"
  "mpeg2-wide-display.mpg|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.48 -c:v mpeg2video -aspect 16:9 -seq_disp_ext always -g 12 -b:v 3M -f vob"
  "mpeg2-square.ts|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.48 -c:v mpeg2video -g 12 -b:v 3M -f mpegts"
  "mpeg1-wide.mpg|file|-f lavfi -i testsrc=size=720x576:rate=25:duration=0.48 -c:v mpeg1video -aspect 16:9 -g 12 -b:v 3M -f mpeg"
  "mpeg1-cif-wide.mpg|file|-f lavfi -i testsrc=size=352x288:rate=25:duration=0.48 -c:v mpeg1video -aspect 16:9 -g 12 -f mpeg"
)
