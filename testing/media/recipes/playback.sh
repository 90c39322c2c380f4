# Recipes of the playback fixtures (see make-fixtures): a clip whose sound is checked sample by sample
# (a tone on the left, noise on the right, so that a sample out of place shows), a picture of flat
# colour fields for the displays, pictures either side of the reduced-decoding width, a long clip for
# the transport steps, a short MP4 proxy and an audio-only MP4 proxy (the same sound as AAC, without noise substitution, whose decoder draws random numbers).
# Colour bars (75% colours, full white, black) in the samples' two ranges: Motion JPEG and H.264 of full
# range, as cameras and phones write them, and the same H.264 in studio range; in the 4:2:2 the
# professional decoders hand out: ProRes's 10-bit planes, DNxHR's packed pairs and v210.
playBars=(-f lavfi -i smptebars=size=320x240:rate=25:duration=0.2)
playSound=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=2" -f lavfi -i "anoisesrc=sample_rate=48000:amplitude=0.4:duration=2:seed=7")
recipes+=(
  "play-stereo48k.mov|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=2 ${playSound[*]} -filter_complex [1][2]amerge=inputs=2[a] -map 0:v -map [a] -c:v libx264 -g 5 -c:a pcm_s16le"
  "play-stereo48k-s24.mov|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=1 ${playSound[*]} -filter_complex [1][2]amerge=inputs=2[a] -map 0:v -map [a] -c:v libx264 -g 5 -c:a pcm_s24le -t 1"
  "play-fields.mov|file|-f lavfi -i color=c=0xC03020:s=160x120:d=0.2 -f lavfi -i color=c=0x20A040:s=160x120:d=0.2 -f lavfi -i color=c=0x3050D0:s=160x120:d=0.2 -f lavfi -i color=c=0xE0E0E0:s=160x120:d=0.2 -filter_complex [0][1]hstack[t];[2][3]hstack[b];[t][b]vstack,format=yuv420p[v] -map [v] -r 25 -c:v libx264 -crf 4"
  "play-fields-tall.mov|file|-f lavfi -i color=c=0xC03020:s=320x240:d=0.2 -f lavfi -i color=c=0x20A040:s=320x240:d=0.2 -f lavfi -i color=c=0x3050D0:s=320x240:d=0.2 -f lavfi -i color=c=0xE0E0E0:s=320x240:d=0.2 -filter_complex [0][1]hstack[t];[2][3]hstack[b];[t][b]vstack,format=yuv420p[v] -map [v] -r 25 -c:v libx264 -crf 4"
  "play-uhd.mov|file|-f lavfi -i testsrc=size=3840x2160:rate=25:duration=0.04 -c:v libx264 -preset ultrafast"
  "play-transport.mov|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=40 -c:v libx264 -g 25 -preset ultrafast"
  "play-proxy.mp4|file|-f lavfi -i testsrc=size=64x48:rate=25:duration=4 -c:v libx264 -g 25 -preset ultrafast -movflags +faststart"
  "play-audio-proxy.mp4|file|${playSound[*]} -filter_complex [0][1]amerge=inputs=2[a] -map [a] -c:a aac -b:a 192k -aac_pns 0 -movflags +faststart"
  "play-hd.mov|file|-f lavfi -i testsrc=size=1920x1080:rate=25:duration=0.04 -c:v libx264 -preset ultrafast"
  "play-bars-mjpeg.mov|file|${playBars[*]} -pix_fmt yuvj420p -c:v mjpeg -q:v 2"
  "play-bars-mjpeg.avi|file|${playBars[*]} -pix_fmt yuvj420p -c:v mjpeg -q:v 2"
  "play-bars-full.mov|file|${playBars[*]} -pix_fmt yuvj420p -c:v libx264 -crf 4"
  "play-bars-full.avi|file|${playBars[*]} -pix_fmt yuvj420p -c:v libx264 -crf 4 -bf 0"
  "play-bars-studio.mov|file|${playBars[*]} -pix_fmt yuv420p -c:v libx264 -crf 4"
  "play-bars-prores.mov|file|${playBars[*]} -pix_fmt yuv422p10le -c:v prores_ks -profile:v 3"
  "play-bars-dnxhr.mov|file|${playBars[*]} -pix_fmt yuv422p -c:v dnxhd -profile:v dnxhr_hq"
  "play-bars-v210.mov|file|${playBars[*]} -pix_fmt yuv422p10le -c:v v210"
)
# Proxies at the four rates whose ends are checked from the record to the player, the exports and the
# interchange files: frame counts that no rounding of seconds gives back (60, 51, 75 and 51 frames).
for endsRate in "ends-23976|24000/1001|2.5" "ends-25|25|2.04" "ends-2997df|30000/1001|2.5" "ends-50|50|1.02"; do
  IFS='|' read -r endsName endsFps endsSeconds <<<"$endsRate"
  recipes+=("$endsName.mp4|file|-f lavfi -i testsrc=size=64x48:rate=$endsFps:duration=$endsSeconds -c:v libx264 -g 10 -preset ultrafast -movflags +faststart")
done
