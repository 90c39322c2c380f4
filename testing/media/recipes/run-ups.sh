# Long groups of H.264 pictures for the run-ups of jumps (H264JumpTest), 128x96 at 25 frames a
# second, each from another writer or with another tool of the coding: the settings the jump
# benchmark encodes with, a group of more packets than a stream holds, B pictures as references
# with more reference pictures, weighted prediction, several slices, CAVLC, the x264 command line
# (its FLV keeps the reordering; ffmpeg copies it into MOV), GStreamer's x264enc into its muxers,
# and interlaced coding. Groups of 12 with and without a pyramid, and AVI, whose packets say no
# frame they show, so that reading the run-up ahead gives up at its first packet. Two groups of 50
# with B pyramids of three B pictures and four references, from the x264 command line and from
# x264enc, for jumps to every frame. Noise keeps every frame unlike its neighbours, so a picture of
# the wrong frame shows.
runUpSource=(-f lavfi -i "testsrc=size=128x96:rate=25:duration=2.4,noise=alls=40:allf=t" -pix_fmt yuv420p)
runUpLibx264=(-c:v libx264 -g 24 -keyint_min 24 -sc_threshold 0 -b_strategy 0)
runUpX264=(--keyint 24 --min-keyint 24 --no-scenecut --b-adapt 0)
runUpX264enc=(filesrc location=$out/run-up-source.y4m ! y4mdec ! x264enc key-int-max=24 bframes=2 b-adapt=false ! h264parse)
runUpShort=(-f lavfi -i "testsrc=size=128x96:rate=25:duration=1.28,noise=alls=40:allf=t" -pix_fmt yuv420p -c:v libx264 -g 12 -bf 2 -b_strategy 0)
runUpPyramid50=(--keyint 50 --min-keyint 50 --no-scenecut --b-adapt 0 --bframes 3 --b-pyramid normal --ref 4)
runUpX264encPyramid50=(filesrc location=$out/run-up-source-100.y4m ! y4mdec ! x264enc key-int-max=50 bframes=3 b-adapt=false b-pyramid=true ref=4 ! h264parse)
runUpLong=(-f lavfi -i "testsrc=size=128x96:rate=25:duration=4.4,noise=alls=40:allf=t" -pix_fmt yuv420p -c:v libx264 -preset veryfast -bf 2)
recipes+=(
  "run-up-b-none.mov|file|${runUpShort[*]} -x264-params b-pyramid=none"
  "run-up-b-pyramid.mov|file|${runUpShort[*]} -x264-params b-pyramid=normal"
  "run-up-veryfast.mov|file|${runUpLong[*]} -g 50"
  "run-up-group-of-100.mov|file|${runUpLong[*]} -g 100 -keyint_min 100 -sc_threshold 0"
  "run-up-refs4-pyramid.mov|file|${runUpSource[*]} ${runUpLibx264[*]} -refs 4 -bf 3 -x264-params b-pyramid=normal"
  "run-up-weightp.mov|file|${runUpSource[*]} ${runUpLibx264[*]} -bf 2 -weightp 2"
  "run-up-slices.mov|file|${runUpSource[*]} ${runUpLibx264[*]} -bf 2 -x264-params slices=4"
  "run-up-cavlc.mov|file|${runUpSource[*]} ${runUpLibx264[*]} -bf 2 -coder 0"
  "run-up-interlaced.mov|file|${runUpSource[*]} ${runUpLibx264[*]} -bf 2 -flags +ildct+ilme -top 1"
  "run-up-source.y4m|file|${runUpSource[*]}"
  "run-up-x264.flv|x264|${runUpX264[*]} --b-pyramid normal --ref 3 --bframes 2 $out/run-up-source.y4m"
  "run-up-x264.mov|file|-i $out/run-up-x264.flv -c copy"
  "run-up-x264-tff.flv|x264|${runUpX264[*]} --tff --bframes 2 $out/run-up-source.y4m"
  "run-up-x264-tff.mov|file|-i $out/run-up-x264-tff.flv -c copy"
  "run-up-x264enc.mov|gst|${runUpX264enc[*]} ! qtmux"
  "run-up-x264enc.mp4|gst|${runUpX264enc[*]} ! mp4mux"
  "run-up-libx264.avi|file|${runUpSource[*]} ${runUpLibx264[*]} -bf 2"
  "run-up-source-100.y4m|file|-f lavfi -i testsrc=size=128x96:rate=25:duration=4,noise=alls=40:allf=t -pix_fmt yuv420p"
  "run-up-x264-pyramid-50.flv|x264|${runUpPyramid50[*]} $out/run-up-source-100.y4m"
  "run-up-x264-pyramid-50.mov|file|-i $out/run-up-x264-pyramid-50.flv -c copy"
  "run-up-x264enc-pyramid-50.mov|gst|${runUpX264encPyramid50[*]} ! qtmux"
)
# Jumps deep into one long group with sound whose queue the run-up's read-ahead must not overflow
# (H264JumpSoundTest). FLV carries PCM of 16 bits, two channels at 44.1 kHz at most: 46 s in one
# group of 1150 frames puts more than the sound's queue holds (6 144 000 bytes, 34.8 s) before the
# deepest frames. AVI carries eight channels of 24 bits at 48 kHz, 5.3 s of that queue, in a group
# of 300. Each channel's pitch or level moves with time, so sound of another time shows. GStreamer's
# flvmux gets white noise beside x264enc's pictures of snow (which it codes without B pictures).
runUpSoundVideo=(-pix_fmt yuv420p -c:v libx264 -sc_threshold 0 -bf 2)
runUpStereo="aevalsrc=sin(2*PI*(200+20*t)*t)|0.8*sin(2*PI*(537+9*t)*t):s=44100:d=46"
runUpEight="aevalsrc=sin(2*PI*(200+20*t)*t)|t/14*sin(2*PI*310*t)|0.8*sin(2*PI*(537+9*t)*t)|0.5*sin(2*PI*700*t+t)|cos(t)*sin(2*PI*900*t)|sin(2*PI*123*t*t)|0.3*sin(2*PI*(1500-30*t)*t)|sin(2*PI*(60+5*t)*t):s=48000:d=12.4"
recipes+=(
  "run-up-sound.flv|file|-f lavfi -i testsrc=size=128x96:rate=25:duration=46,noise=alls=40:allf=t -f lavfi -i $runUpStereo ${runUpSoundVideo[*]} -g 1150 -keyint_min 1150 -c:a pcm_s16le"
  "run-up-sound-flvmux.flv|gst|videotestsrc num-buffers=1150 pattern=snow ! video/x-raw,width=128,height=96,framerate=25/1,format=I420 ! x264enc key-int-max=1150 bframes=2 b-adapt=false bitrate=300 ! h264parse ! mux. audiotestsrc wave=white-noise volume=0.5 samplesperbuffer=1024 num-buffers=1982 ! audio/x-raw,format=S16LE,rate=44100,channels=2 ! mux. flvmux name=mux"
  "run-up-sound-8ch.avi|file|-f lavfi -i testsrc=size=128x96:rate=25:duration=12.4,noise=alls=40:allf=t -f lavfi -i $runUpEight ${runUpSoundVideo[*]} -g 300 -keyint_min 300 -c:a pcm_s24le"
)
