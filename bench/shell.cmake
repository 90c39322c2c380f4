# Choosing a 1080p H.264 clip on the player panel until its first picture is on the display, offscreen,
# against the ffmpeg tool decoding the same first frame to raw video, in the same run.
rizive_add_benchmark(shell_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell/ClipToPictureBench.cpp DEPS browser testing)
