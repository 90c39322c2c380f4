# Recipes of the image-sequence and raw frame folder fixtures (see make-fixtures).
recipes+=(
  "bmp|seq|${picture[*]} -pix_fmt bgr24 bmp/shot_%03d.bmp"
  "jp2|seq|${picture[*]} -c:v jpeg2000 -pix_fmt rgb24 -pred 1 jp2/clip%02d.jp2"
  "h264frames|seq|${picture[*]} -c:v libx264 -pix_fmt yuv420p -f image2 -start_number 0 h264frames/%08d"
)
