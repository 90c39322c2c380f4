# Recipes of the colour matrix fixtures (see make-fixtures): colour bars in pictures of standard and high
# definition, 8- and 10-bit, whose matrix the bitstream states, the container states, both or neither,
# in MOV, MP4 and MXF, and from GStreamer's muxers and x264's command line. Three frames each.
colourSd=(-f lavfi -i smptebars=size=720x576:rate=25:duration=0.12)
colourHd=(-f lavfi -i smptehdbars=size=1920x1080:rate=25:duration=0.12)
colour720=(-f lavfi -i smptehdbars=size=1280x720:rate=25:duration=0.12)
# The frames are marked, and the encoders and muxers write what the frames say (the option -colorspace
# reaches no encoder's frame header but libx264's); a stream copy is marked by the options.
colour709=(-vf setparams=colorspace=bt709:color_primaries=bt709:color_trc=bt709)
colour601=(-vf setparams=colorspace=smpte170m:color_primaries=smpte170m:color_trc=smpte170m)
colour2020=(-vf setparams=colorspace=bt2020nc:color_primaries=bt2020:color_trc=bt2020-10)
colourH264=(-c:v libx264 -crf 4 -pix_fmt yuv420p)
recipes+=(
  "colour-sd.mov|file|${colourSd[*]} ${colourH264[*]}"
  "colour-sd-709.mp4|file|${colourSd[*]} ${colourH264[*]} ${colour709[*]}"
  "colour-sd-prores.mov|file|${colourSd[*]} -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le"
  "colour-sd.mxf|file|${colourSd[*]} -c:v mpeg2video -pix_fmt yuv422p -b:v 30M -g 3"
  "colour-720.mp4|file|${colour720[*]} ${colourH264[*]}"
  "colour-hd-709.mov|file|${colourHd[*]} ${colourH264[*]} ${colour709[*]}"
  "colour-hd-601.mov|file|${colourHd[*]} ${colourH264[*]} ${colour601[*]}"
  "colour-hd-colr-601.mp4|file|-i $out/colour-720.mp4 -c copy -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m"
  "colour-hd-prores.mov|file|${colourHd[*]} -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le ${colour709[*]}"
  "colour-hd-prores-untagged.mov|file|${colourHd[*]} -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le"
  "colour-hd-prores-2020.mov|file|${colourHd[*]} -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le ${colour2020[*]}"
  "colour-720-prores.mov|file|${colour720[*]} -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le"
  "colour-720-dnxhd.mxf|file|${colour720[*]} -c:v dnxhd -b:v 90M -pix_fmt yuv422p"
  "colour-720-v210-601.mov|file|${colour720[*]} -c:v v210 ${colour601[*]}"
  "colour-hd-dnxhd.mxf|file|${colourHd[*]} -c:v dnxhd -b:v 120M -pix_fmt yuv422p"
  "colour-hd-xdcam-601.mxf|file|${colourHd[*]} -c:v mpeg2video -pix_fmt yuv422p -b:v 50M -g 3 -seq_disp_ext never ${colour601[*]}"
  "colour-hd-xdcam.mxf|file|${colourHd[*]} -c:v mpeg2video -pix_fmt yuv422p -b:v 50M -g 3"
  "colour-gst-720-601.mov|gst|videotestsrc num-buffers=3 pattern=smpte ! video/x-raw,format=I420,width=1280,height=720,framerate=25/1,colorimetry=bt601 ! x264enc pass=quant quantizer=4 ! qtmux"
  "colour-gst-hd-709.mp4|gst|videotestsrc num-buffers=3 pattern=smpte ! video/x-raw,format=I420,width=1920,height=1080,framerate=25/1,colorimetry=bt709 ! x264enc pass=quant quantizer=4 ! mp4mux"
  # x264's command line reads the bars from YUV4MPEG (which names no matrix) and states the one it is told.
  "colour-bars-sd.y4m|file|${colourSd[*]} -pix_fmt yuv420p"
  "colour-bars-hd.y4m|file|${colourHd[*]} -pix_fmt yuv420p"
  "colour-x264-sd-601.flv|x264|--qp 4 --colormatrix smpte170m $out/colour-bars-sd.y4m"
  "colour-x264-hd-709.flv|x264|--qp 4 --colormatrix bt709 $out/colour-bars-hd.y4m"
  "colour-x264-hd.flv|x264|--qp 4 $out/colour-bars-hd.y4m"
)
