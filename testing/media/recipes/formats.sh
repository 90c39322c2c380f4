# Recipes of the fixtures of pixel formats, sizes, start timecodes and audio codings that the
# readers map from the file rather than from a catalogue (see make-fixtures).
recipes+=(
  "i420.avi|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 3 -c:v rawvideo -pix_fmt yuv420p"
  "uyvy.avi|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 3 -c:v rawvideo -pix_fmt uyvy422"
  "yuyv.avi|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 3 -c:v rawvideo -pix_fmt yuyv422"
  "bgra.avi|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 3 -c:v rawvideo -pix_fmt bgra"
  "png.avi|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 3 -c:v png -pix_fmt rgb24"
  "prores4444-alpha.mov|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 3 -c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le"
  "mpeg2-cif.mxf|file|-f lavfi -i testsrc=size=352x288:rate=25:duration=0.4 -c:v mpeg2video -g 6 -bf 2 -b:v 1M"
  "jpeg2000-360.mxf|file|-f lavfi -i testsrc=size=640x360:rate=25:duration=0.12 -c:v jpeg2000"
  "dv-timecode.dv|file|-f lavfi -i testsrc2=size=720x480:rate=30000/1001 -frames:v 3 -c:v dvvideo -pix_fmt yuv411p -timecode 00:00:59;28 -f dv"
)
