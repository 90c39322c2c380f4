# Pictures a seek may start decoding at that are whole only some pictures later (H264JumpTest,
# OpenGopSeekTest). x264's intra refresh: one IDR picture, then a recovery point every 50 frames
# whose refresh sweeps across the picture over the next 9 reference pictures (36 frames). The x264
# command line writes FLV; GStreamer's mp4mux and mpegtsmux mark each recovery point a key frame,
# and so do ffmpeg's MOV and FLV muxers copying x264's FLV. Noise keeps every
# frame unlike its neighbours. The x265 command line's open groups (CRA pictures led by RASL
# pictures, which need the group before), timed by mkvmerge and copied by ffmpeg into MP4;
# mjpegtools' mpeg2enc's open groups (all but the first), bare, in mplex's program stream and in
# GStreamer's transport stream.
recoverySource=(-f lavfi -i "testsrc=size=128x96:rate=25:duration=6,noise=alls=40:allf=t" -pix_fmt yuv420p)
recoveryX264=(--intra-refresh --keyint 50)
recoveryX265=(--input-res 64x48 --fps 25 --ctu 16 --keyint 12 --min-keyint 12 --no-scenecut --bframes 3 --b-adapt 0 --open-gop)
recipes+=(
  "intra-refresh-source.y4m|file|${recoverySource[*]}"
  "x264-intra-refresh.flv|x264|${recoveryX264[*]} $out/intra-refresh-source.y4m"
  "x264-intra-refresh-mp4mux.mp4|gst|filesrc location=$out/x264-intra-refresh.flv ! flvdemux ! h264parse ! mp4mux"
  "x264-intra-refresh-mpegtsmux.ts|gst|filesrc location=$out/x264-intra-refresh.flv ! flvdemux ! h264parse ! mpegtsmux"
  "x264-intra-refresh-ffmpeg.mov|file|-i $out/x264-intra-refresh.flv -c copy"
  "x264-intra-refresh-ffmpeg.flv|file|-i $out/x264-intra-refresh.flv -c copy"
  "x265-cli-source.yuv|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=2 -pix_fmt yuv420p -f rawvideo"
  "x265-cli-open-gop.hevc|x265|${recoveryX265[*]} --input $out/x265-cli-source.yuv"
  "x265-cli-open-gop.mkv|mkvmerge|--default-duration 0:25fps $out/x265-cli-open-gop.hevc"
  "x265-cli-open-gop.mp4|file|-i $out/x265-cli-open-gop.mkv -c copy -tag:v hvc1"
  "mpeg2enc-open-source.y4m|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=3 -pix_fmt yuv420p -strict -1"
  "mpeg2enc-open-gop.m2v|mpeg2enc|-f 3 -g 12 -G 12 -b 400 $out/mpeg2enc-open-source.y4m"
  "mpeg2enc-open-gop.mpg|mplex|-f 3 $out/mpeg2enc-open-gop.m2v"
  "mpeg2enc-open-gop.ts|gst|filesrc location=$out/mpeg2enc-open-gop.m2v ! mpegvideoparse ! mpegtsmux"
)
