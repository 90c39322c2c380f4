# Open groups of pictures from encoders that make them (see make-fixtures), in every container that
# reads them: two seconds, a key frame every 12 frames, three B pictures between anchors. x264's
# open groups start at a recovery-point I picture, and with B-pyramid (its default) the leading
# pictures stored after it include a reference B picture; x265's start at a CRA picture, led by RASL
# pictures. The x264 command line writes FLV (its timestamps keep the reordering) and a raw stream
# for mxfmux; ffmpeg copies the FLV into MP4 and TS. GStreamer's x264enc and ffmpeg's libx264 make
# the same groups in the muxers of their own toolkits. GStreamer's decodes (.yuv) are the second
# reader the test checks ffmpeg's frames against.
openGopSource=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=2")
openGopX264=(--open-gop --keyint 12 --min-keyint 12 --no-scenecut --bframes 3 --b-adapt 0 --b-pyramid normal)
openGopX264enc=(videotestsrc num-buffers=50 ! video/x-raw,framerate=25/1,format=I420,width=64,height=48
  ! x264enc key-int-max=12 bframes=3 b-pyramid=true option-string=open-gop=1:b-adapt=0:scenecut=0:min-keyint=12 ! h264parse)
openGopLibx264=(-pix_fmt yuv420p -c:v libx264 -x264opts open_gop=1:keyint=12:min-keyint=12:scenecut=0:bframes=3:b-adapt=0:b-pyramid=normal)
openGopGstDecode=(! h264parse ! avdec_h264 ! video/x-raw,format=I420)
recipes+=(
  "open-gop-source.y4m|file|${openGopSource[*]} -pix_fmt yuv420p"
  "x264-open-gop.flv|x264|${openGopX264[*]} $out/open-gop-source.y4m"
  "x264-open-gop.264|x264|${openGopX264[*]} $out/open-gop-source.y4m"
  "x264-open-gop.mp4|file|-i $out/x264-open-gop.flv -c copy"
  "x264-open-gop.ts|file|-i $out/x264-open-gop.flv -c copy -f mpegts"
  "x264-open-gop.mxf|gst|filesrc location=$out/x264-open-gop.264 ! h264parse ! mxfmux"
  "x264enc-open-gop.mov|gst|${openGopX264enc[*]} ! qtmux"
  "x264enc-open-gop.mxf|gst|${openGopX264enc[*]} ! mxfmux"
  "libx264-open-gop.mov|file|${openGopSource[*]} ${openGopLibx264[*]}"
  "libx264-open-gop.mxf|file|${openGopSource[*]} ${openGopLibx264[*]}"
  "x264-open-gop.mp4.yuv|gst|filesrc location=$out/x264-open-gop.mp4 ! qtdemux ${openGopGstDecode[*]}"
  "x264-open-gop.mxf.yuv|gst|filesrc location=$out/x264-open-gop.mxf ! mxfdemux ${openGopGstDecode[*]}"
  "x264enc-open-gop.mov.yuv|gst|filesrc location=$out/x264enc-open-gop.mov ! qtdemux ${openGopGstDecode[*]}"
  "x264enc-open-gop.mxf.yuv|gst|filesrc location=$out/x264enc-open-gop.mxf ! mxfdemux ${openGopGstDecode[*]}"
  "libx264-open-gop.mov.yuv|gst|filesrc location=$out/libx264-open-gop.mov ! qtdemux ${openGopGstDecode[*]}"
  "libx264-open-gop.mxf.yuv|gst|filesrc location=$out/libx264-open-gop.mxf ! mxfdemux ${openGopGstDecode[*]}"
  "x265-open-gop.mp4|file|${openGopSource[*]} -c:v libx265 -tag:v hvc1 -x265-params log-level=error:keyint=12:min-keyint=12:scenecut=0:bframes=3:b-adapt=0:b-pyramid=1:open-gop=1"
)
