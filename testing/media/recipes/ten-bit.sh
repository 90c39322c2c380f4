# Ten-bit pictures from GStreamer's encoders, which the decoders of their codings hand out at 8 bits:
# DNxHD 185X and DNxHR HQX from avenc_dnxhd, JPEG 2000 4:2:2 from openjpegenc, each in mxfmux's MXF.
recipes+=(
  "mxfmux-dnxhd-185x.mxf|gst|videotestsrc num-buffers=2 ! video/x-raw,format=I422_10LE,width=1920,height=1080,framerate=25/1 ! avenc_dnxhd bitrate=185000000 ! mxfmux"
  "mxfmux-dnxhr-hqx.mxf|gst|videotestsrc num-buffers=2 ! video/x-raw,format=I422_10LE,width=1280,height=720,framerate=25/1 ! avenc_dnxhd profile=dnxhr_hqx ! mxfmux"
  "mxfmux-jpeg2000-10bit.mxf|gst|videotestsrc num-buffers=3 ! video/x-raw,format=I422_10LE,width=64,height=48,framerate=25/1 ! openjpegenc ! mxfmux"
)
