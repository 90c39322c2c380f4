# libquicktime's own writers: lqt_transcode of an uncompressed movie into each code, with its sound
# as big-endian PCM (name | kind | arguments, see make-fixtures).
recipes+=(
  "lqt-source.mov|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=1 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 -c:v rawvideo -pix_fmt uyvy422 -tag:v 2vuy -c:a pcm_s16be -ac 2"
  "lqt-yuv2.mov|lqt|-vc yuv2 -ac twos $out/lqt-source.mov"
  "lqt-mjpa.mov|lqt|-vc mjpa -ac twos $out/lqt-source.mov"
)
# Whole-frame Motion JPEG of the same size, to decode beside Motion JPEG A's fields.
recipes+=(
  "mjpeg-64x48.mov|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=0.2 -c:v mjpeg -q:v 3 -pix_fmt yuvj422p"
)
# libquicktime's AVI writer, the same codes with little-endian PCM (its big-endian PCM in AVI has
# no format tag, and ffmpeg does not read it).
recipes+=(
  "lqt-yuv2.avi|lqt|-avi -vc yuv2 -ac sowt $out/lqt-source.mov"
  "lqt-mjpa.avi|lqt|-avi -vc mjpa -ac sowt $out/lqt-source.mov"
)
