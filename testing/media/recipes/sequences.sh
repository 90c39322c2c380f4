# Recipes of the image-sequence and raw frame folder fixtures (see make-fixtures).
recipes+=(
  "bmp|seq|${picture[*]} -pix_fmt bgr24 bmp/shot_%03d.bmp"
  "jp2|seq|${picture[*]} -c:v jpeg2000 -pix_fmt rgb24 -pred 1 jp2/clip%02d.jp2"
  "h264frames|seq|${picture[*]} -c:v libx264 -pix_fmt yuv420p -f image2 -start_number 0 h264frames/%08d"
)
# A DPX sequence whose numbering jumps: frames 1 to 10, then 14 to 24 (three frames dropped by
# their numbers kept in the names).
recipes+=(
  "dpx-gap|seq|-f lavfi -i testsrc=size=64x48:rate=25:duration=0.96 -vf select='not(between(n,10,12))',setpts=PTS+1 -fps_mode passthrough -frame_pts 1 -pix_fmt rgb24 dpx-gap/frame_%04d.dpx"
)
