# Reading every packet of long AVI and DV files through the FFmpeg container against a plain
# libavformat av_read_frame loop over the same files.
rizive_add_benchmark(avformat_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/avformat/AvFormatBench.cpp DEPS media)
target_compile_definitions(avformat_bench PRIVATE RIZIVE_BENCH_MEDIA_DIR="${PROJECT_BINARY_DIR}/bench-media")
