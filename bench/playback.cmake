# Playing a 1080p50 H.264 file with stereo sound in a 960x540 OpenGL display, against mpv and ffplay
# playing the same file in the same run: bench/playback/run-playback-bench builds the file and runs
# all three under Xvfb, pinned to two cores.
rizive_add_benchmark(playback_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/playback/PlaybackBench.cpp DEPS testing_player)
