# The time from a jump to its picture: the file player, a one-entry sequence player and the proxy player
# through the proxy cache (cold, then warm) on H.264 (a group of 50) and ProRes files against FFmpeg's libraries seeking to and decoding the same random frames in
# the same run (as `ffmpeg -ss T -i FILE -frames:v 1` does); every picture shown is checked against ffmpeg's decode.
rizive_add_benchmark(jump_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/jump/main.cpp DEPS testing_player)
