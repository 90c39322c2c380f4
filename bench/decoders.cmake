# Decoding H.264, DNxHD and MPEG-2 4:2:2 through our decoders against ffmpeg decoding the same files.
rizive_add_benchmark(decoders_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/decoders/DecodersBench.cpp DEPS media testing)
