# Recipes of the live preview stand-in (see make-fixtures): two seconds of a 1080-line 25 fps test picture
# with its frame number burnt in, as Motion JPEG (the frames one by one) and as ffmpeg's planar 4:2:2
# decode of it (the raw and zlib records), and their sound: 440 Hz left, 660 Hz right, whole cycles in
# two seconds so that the clip loops without a click. The recording stand-in cuts its chunks from
# "live-record.mov": forty seconds from 10:00:00:00 of the same sound and of the same two seconds of
# pictures as the preview loops them, every frame a key frame, so that a stream copy cuts on any frame.
# Those pictures are encoded once ("live-record.mjpeg", more coarsely than the preview's) and repeated
# by a stream copy: drawing and encoding a thousand 1080-line frames took most of the fixtures' time.
liveFont=/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
recipes+=(
  "live-1080.mjpeg|file|-f lavfi -i testsrc2=size=1920x1080:rate=25:duration=2 -vf drawtext=fontfile=$liveFont:text=%{frame_num}:fontsize=240:fontcolor=white:box=1:boxcolor=black:x=80:y=80,format=yuvj422p -c:v mjpeg -q:v 3 -f mjpeg"
  "live-1080.yuv|file|-i $out/live-1080.mjpeg -pix_fmt yuv422p -f rawvideo"
  "live-record.mjpeg|file|-f lavfi -i testsrc2=size=1920x1080:rate=25:duration=2 -vf drawtext=fontfile=$liveFont:text=%{frame_num}:fontsize=240:fontcolor=white:box=1:boxcolor=black:x=80:y=80,format=yuvj422p -c:v mjpeg -q:v 12 -f mjpeg"
  "live-record.mov|file|-stream_loop 19 -framerate 25 -i $out/live-record.mjpeg -f lavfi -i sine=frequency=440:sample_rate=48000:duration=40 -f lavfi -i sine=frequency=660:sample_rate=48000:duration=40 -filter_complex [1][2]amerge=inputs=2[a] -map 0:v -map [a] -c:v copy -c:a pcm_s16le -timecode 10:00:00:00"
  "live-tone.s16|file|-f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -f lavfi -i sine=frequency=660:sample_rate=48000:duration=2 -filter_complex [0][1]amerge=inputs=2 -f s16le -c:a pcm_s16le"
)
