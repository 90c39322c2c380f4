# AVI files of each codec whose packets libavformat may hand out without its parser, and of ones
# where the parser changes them: name | kind | arguments (see make-fixtures).
aviClip=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=2")
aviPal=(-f lavfi -i "testsrc=size=720x576:rate=25:duration=1")
aviTone=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=2")
recipes+=(
  "avi-mjpeg-pcm.avi|file|${aviClip[*]} ${aviTone[*]} -c:v mjpeg -pix_fmt yuvj422p -c:a pcm_s16le"
  "avi-dv-pcm.avi|file|${aviPal[*]} ${aviTone[*]} -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -shortest"
  "avi-raw-pcm.avi|file|${aviClip[*]} ${aviTone[*]} -c:v rawvideo -pix_fmt yuv420p -c:a pcm_s24le"
  "avi-mpeg4-mp3.avi|file|${aviClip[*]} ${aviTone[*]} -c:v mpeg4 -bf 0 -g 12 -c:a libmp3lame"
  "avi-mpeg4-bframes-pcm.avi|file|${aviClip[*]} ${aviTone[*]} -c:v mpeg4 -bf 2 -g 12 -c:a pcm_s16le"
  "avi-h264-mp3.avi|file|${aviClip[*]} ${aviTone[*]} -c:v libx264 -pix_fmt yuv420p -g 12 -c:a libmp3lame"
  "avi-h264-one-bframe-pcm.avi|file|${aviClip[*]} ${aviTone[*]} -c:v libx264 -pix_fmt yuv420p -bf 1 -b-pyramid none -g 12 -c:a pcm_s16le"
  "avi-mpeg2-bframes.avi|file|${aviClip[*]} -c:v mpeg2video -bf 2 -g 12"
)
# mjpegtools: yuv2lav's Motion JPEG AVI, whose index flags no picture as a key frame, and
# lavaddwav's copy of it with a WAV file's sound.
recipes+=(
  "lav-source.y4m|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=2 -pix_fmt yuv420p"
  "lav-source.wav|file|-f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -f lavfi -i sine=frequency=660:sample_rate=48000:duration=2 -filter_complex [0][1]amerge=inputs=2 -c:a pcm_s16le -bitexact -map_metadata -1"
  "yuv2lav-lavaddwav.avi|lav|-f a $out/lav-source.y4m $out/lav-source.wav"
)
