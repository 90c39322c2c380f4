# Recipes of the proxy files that the files server streams (see make-fixtures): MP4 proxies as the
# cluster makes them, several blocks of the proxy cache long.
proxyTone=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4")
recipes+=(
  "proxy-clip.mp4|file|-f lavfi -i testsrc=size=320x180:rate=25:duration=4 ${proxyTone[*]} -vf noise=alls=30:allf=t -c:v libx264 -preset ultrafast -qp 10 -g 25 -pix_fmt yuv420p -c:a aac -b:a 128k -movflags +faststart"
)
