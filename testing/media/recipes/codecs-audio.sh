# Recipes of the compressed-audio decoder fixtures: half a second in each encoding, mono, stereo
# and 5.1, each channel its own tone so that a channel out of place shows.
audioMono=(-f lavfi -i "sine=frequency=440:sample_rate=44100:duration=0.5")
audioStereo=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.5" -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=0.5" -filter_complex "[0][1]amerge=inputs=2")
audioSix=(-f lavfi -i "sine=frequency=220:sample_rate=48000:duration=0.5" -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=0.5" -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.5" -f lavfi -i "sine=frequency=60:sample_rate=48000:duration=0.5" -f lavfi -i "sine=frequency=550:sample_rate=48000:duration=0.5" -f lavfi -i "sine=frequency=770:sample_rate=48000:duration=0.5" -filter_complex "[0][1][2][3][4][5]amerge=inputs=6")
recipes+=(
  "aac-stereo.m4a|file|${audioStereo[*]} -c:a aac -b:a 128k"
  "aac-mono.aac|file|${audioMono[*]} -c:a aac -b:a 64k"
  "aac-51.m4a|file|${audioSix[*]} -c:a aac -b:a 256k"
  "mp2-stereo.mp2|file|${audioStereo[*]} -c:a mp2 -b:a 192k"
  "mp3-mono.mp3|file|${audioMono[*]} -c:a libmp3lame -b:a 64k"
  "wmav2-stereo.wma|file|${audioStereo[*]} -c:a wmav2 -b:a 128k"
  "ac3-stereo.ac3|file|${audioStereo[*]} -c:a ac3 -b:a 192k"
  "ac3-51.ac3|file|${audioSix[*]} -c:a ac3 -b:a 384k"
  "eac3-51.eac3|file|${audioSix[*]} -c:a eac3 -b:a 384k"
  "ac3-mono.ac3|file|${audioMono[*]} -c:a ac3 -b:a 96k"
)
# Compressed audio in containers the reader reads itself.
recipes+=(
  "ac3-stereo.mov|file|${audioStereo[*]} -c:a ac3 -b:a 192k"
  "wmav2-stereo.wmv|file|${audioStereo[*]} -f lavfi -i testsrc=size=64x48:rate=25:duration=0.5 -c:v wmv2 -c:a wmav2 -b:a 128k"
  "alac16-stereo.mov|file|${audioStereo[*]} -c:a alac -sample_fmt s16p"
  "alac24-51.mov|file|${audioSix[*]} -c:a alac -sample_fmt s32p"
  "alac16-stereo.m4a|file|${audioStereo[*]} -c:a alac -sample_fmt s16p"
  # Without noise substitution, whose random sequence runs on from wherever the decoder was, AAC
  # after a seek decodes to the very samples of reading in order.
  "aac-nopns.m4a|file|${audioStereo[*]} -c:a aac -b:a 128k -aac_pns 0"
  "mp3-stereo.mov|file|${audioStereo[*]} -c:a libmp3lame -b:a 128k"
)
