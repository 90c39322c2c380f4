# Recipes of the decoder fixtures: short, tiny pictures in each encoding the decoders read. Raw
# elementary streams where ffmpeg writes one, so that packets are the codec's own access units.
codecPicture=(-f lavfi -i "testsrc2=size=128x72:rate=25:duration=1")
codecWide=(-f lavfi -i "testsrc2=size=136x72:rate=25:duration=0.4")
codecInterlaced=(-f lavfi -i "testsrc2=size=128x96:rate=25:duration=1")
recipes+=(
  "h264-gop.h264|file|${codecPicture[*]} -c:v libx264 -preset veryfast -g 10 -bf 2 -pix_fmt yuv420p"
  "h264-intra.h264|file|${codecPicture[*]} -c:v libx264 -preset veryfast -g 1 -pix_fmt yuv420p"
  "h264-422-10bit.h264|file|${codecPicture[*]} -c:v libx264 -preset veryfast -g 10 -pix_fmt yuv422p10le"
  "h264-interlaced.h264|file|${codecInterlaced[*]} -c:v libx264 -preset veryfast -g 10 -flags +ildct+ilme -x264-params tff=1 -pix_fmt yuv420p"
  "mpeg2-420.m2v|file|${codecInterlaced[*]} -c:v mpeg2video -g 6 -bf 2 -flags +cgop -sc_threshold 1000000000 -b:v 2M -pix_fmt yuv420p"
  "mpeg2-422.m2v|file|${codecInterlaced[*]} -c:v mpeg2video -g 6 -bf 2 -flags +cgop -sc_threshold 1000000000 -b:v 2M -pix_fmt yuv422p"
  "j2k.mov|file|${codecPicture[*]} -frames:v 5 -c:v jpeg2000 -pix_fmt yuv422p"
  "prores-136.mov|file|${codecWide[*]} -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le"
  "mpeg4.m4v|file|${codecPicture[*]} -c:v mpeg4 -g 10 -q:v 4"
  # One picture each: its decoder holds it back until the input ends.
  "h264-1frame.h264|file|${codecPicture[*]} -frames:v 1 -c:v libx264 -preset veryfast -pix_fmt yuv420p"
  "mpeg2-1frame.m2v|file|${codecInterlaced[*]} -frames:v 1 -c:v mpeg2video -b:v 2M -pix_fmt yuv422p"
  "j2k-1frame.mov|file|${codecPicture[*]} -frames:v 1 -c:v jpeg2000 -pix_fmt yuv422p"
)
codecStereo=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.5" -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=0.5" -filter_complex "[0][1]amerge=inputs=2")
recipes+=(
  "aes3-302m-16.ts|file|${codecStereo[*]} -c:a s302m -strict -2 -sample_fmt s16"
  "aes3-302m-24.ts|file|${codecStereo[*]} -c:a s302m -strict -2 -sample_fmt s32"
)
recipes+=(
  "range-full.mkv|file|${codecPicture[*]} -frames:v 2 -c:v libx264 -pix_fmt yuvj420p -color_range pc"
  "range-limited.mkv|file|${codecPicture[*]} -frames:v 2 -c:v libx264 -pix_fmt yuv420p -color_range tv"
  "range-unset.mkv|file|${codecPicture[*]} -frames:v 2 -c:v ffv1"
)
