# DV in QuickTime from GStreamer's qtmux, which labels DV by its rate and version alone: "dvcp" at 25
# frames a second, "dvc " at any other rate, DVCPRO HD and DVCPRO50 included. With sound and a
# timecode track where the picture is DVCPRO HD at 50 fields or frames a second.
qtmuxDv() {
  local caps=$1 frames=$2
  printf '%s' "videotestsrc num-buffers=$frames pattern=ball ! video/x-raw,$caps ! timecodestamper set=always set-internal-timecode=10:00:00:00 ! avenc_dvvideo ! mux."
}
qtmuxDvSound() {
  local frames=$1 samples=$2
  printf '%s' "audiotestsrc num-buffers=$frames samplesperbuffer=$samples freq=440 ! audio/x-raw,format=S16LE,channels=2,rate=48000 ! mux."
}
recipes+=(
  "qtmux-dvcprohd-1080i50.mov|gst|$(qtmuxDv format=Y42B,width=1440,height=1080,framerate=25/1,interlace-mode=interleaved 8) $(qtmuxDvSound 8 1920) qtmux name=mux"
  "qtmux-dvcprohd-720p50.mov|gst|$(qtmuxDv format=Y42B,width=960,height=720,framerate=50/1 10) $(qtmuxDvSound 10 960) qtmux name=mux"
  "qtmux-dvcprohd-1080i60.mov|gst|$(qtmuxDv format=Y42B,width=1280,height=1080,framerate=30000/1001,interlace-mode=interleaved 4) qtmux name=mux"
  "qtmux-dvcprohd-720p60.mov|gst|$(qtmuxDv format=Y42B,width=960,height=720,framerate=60000/1001 4) qtmux name=mux"
  "qtmux-dvcpro50-pal.mov|gst|$(qtmuxDv format=Y42B,width=720,height=576,framerate=25/1,interlace-mode=interleaved 4) qtmux name=mux"
  "qtmux-dvcpro50-ntsc.mov|gst|$(qtmuxDv format=Y42B,width=720,height=480,framerate=30000/1001,interlace-mode=interleaved 4) qtmux name=mux"
)
