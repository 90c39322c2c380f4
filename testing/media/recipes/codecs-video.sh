# Recipes of the fixtures of the video decoders added after the first ones (AVC-Intra, DV, DNx …).
# AVC-Intra needs the sizes and rates of its classes; a few frames keep the files small.
recipes+=(
  "avci50-720p25.h264|file|-f lavfi -i testsrc2=size=960x720:rate=25 -frames:v 3 -c:v libx264 -avcintra-class 50 -pix_fmt yuv420p10le"
  "avci50-720p50.mov|file|-f lavfi -i testsrc2=size=960x720:rate=50 -frames:v 4 -c:v libx264 -avcintra-class 50 -pix_fmt yuv420p10le"
)
# DV in its raw form (each packet one DIF frame) and in MOV.
recipes+=(
  "dv25-pal.dv|file|-f lavfi -i testsrc2=size=720x576:rate=25 -frames:v 3 -c:v dvvideo -pix_fmt yuv420p -f dv"
  "dvcpro25-pal.dv|file|-f lavfi -i testsrc2=size=720x576:rate=25 -frames:v 3 -c:v dvvideo -pix_fmt yuv411p -f dv"
  "dv25-ntsc.dv|file|-f lavfi -i testsrc2=size=720x480:rate=30000/1001 -frames:v 3 -c:v dvvideo -pix_fmt yuv411p -f dv"
  "dv50-pal.dv|file|-f lavfi -i testsrc2=size=720x576:rate=25 -frames:v 3 -c:v dvvideo -pix_fmt yuv422p -f dv"
  "dv100-1080i50.dv|file|-f lavfi -i testsrc2=size=1440x1080:rate=25 -frames:v 2 -c:v dvvideo -pix_fmt yuv422p -f dv"
  "dv25-pal.mov|file|-f lavfi -i testsrc2=size=720x576:rate=25 -frames:v 6 -c:v dvvideo -pix_fmt yuv420p"
)
# DNxHD needs its own frame sizes and bit rates; DNxHR takes any size.
recipes+=(
  "dnxhd-36-1080p25.mov|file|-f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 2 -c:v dnxhd -b:v 36M -pix_fmt yuv422p"
  "dnxhd-120-1080p25.mov|file|-f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 1 -c:v dnxhd -b:v 120M -pix_fmt yuv422p"
  "dnxhd-60-720p25.mov|file|-f lavfi -i testsrc2=size=1280x720:rate=25 -frames:v 1 -c:v dnxhd -b:v 60M -pix_fmt yuv422p"
  "dnxhr-hq.mov|file|-f lavfi -i testsrc2=size=256x144:rate=25 -frames:v 3 -c:v dnxhd -profile:v dnxhr_hq -pix_fmt yuv422p"
  "dnxhr-hqx.mov|file|-f lavfi -i testsrc2=size=256x144:rate=25 -frames:v 3 -c:v dnxhd -profile:v dnxhr_hqx -pix_fmt yuv422p10le"
  "dnxhr-444.mov|file|-f lavfi -i testsrc2=size=256x144:rate=25 -frames:v 2 -c:v dnxhd -profile:v dnxhr_444 -pix_fmt yuv444p10le"
  "dnxhd-120-1080i25.mov|file|-f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 2 -flags +ildct -c:v dnxhd -b:v 120M -pix_fmt yuv422p"
  "dnxhd-185x-1080p25.mov|file|-f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 2 -c:v dnxhd -b:v 185M -pix_fmt yuv422p10le"
  "dnxhr-hq-262x138.mov|file|-f lavfi -i testsrc2=size=262x138:rate=25 -frames:v 2 -c:v dnxhd -profile:v dnxhr_hq -pix_fmt yuv422p"
  "mxfmux-dnxhd-1080i.mxf|gst|videotestsrc num-buffers=2 pattern=smpte ! video/x-raw,framerate=25/1,format=Y42B,width=1920,height=1080,interlace-mode=interleaved ! avenc_dnxhd bitrate=120000000 flags=ildct ! mxfmux"
)
# Motion JPEG, 4:2:2 and 4:2:0, as cameras and capture cards write it.
recipes+=(
  "mjpeg-422.avi|file|-f lavfi -i testsrc2=size=128x72:rate=25 -frames:v 3 -c:v mjpeg -q:v 3 -pix_fmt yuvj422p"
  "mjpeg-420.mov|file|-f lavfi -i testsrc2=size=128x72:rate=25 -frames:v 3 -c:v mjpeg -q:v 3 -pix_fmt yuvj420p"
)
# A DPX sequence, read through the image-sequence pass-through.
recipes+=(
  "dpxseq|seq|${picture[*]} -pix_fmt rgb24 dpxseq/frame_%04d.dpx"
)
# QuickTime uncompressed: 8-bit 2vuy, and v210 whose 128-byte aligned lines hold 16 pixels more
# than a 128-pixel picture.
recipes+=(
  "uyvy422.mov|file|-f lavfi -i testsrc2=size=128x72:rate=25 -frames:v 3 -c:v rawvideo -pix_fmt uyvy422"
  "v210-128.mov|file|-f lavfi -i testsrc2=size=128x72:rate=25 -frames:v 3 -c:v v210"
)
# HEVC as a raw stream (each packet starts with its start code), 8 and 10 bits, with B pictures.
recipes+=(
  "hevc-420.hevc|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 12 -c:v libx265 -x265-params log-level=error:keyint=6:bframes=2 -pix_fmt yuv420p -f hevc"
  "hevc-420-10bit.hevc|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 12 -c:v libx265 -x265-params log-level=error:bframes=2 -pix_fmt yuv420p10le -f hevc"
  "hevc-420-10bit-1frame.hevc|file|-f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 1 -c:v libx265 -x265-params log-level=error -pix_fmt yuv420p10le -f hevc"
)
