# Reading every packet of a 10-minute MPEG-2 transport stream through the MPEG-2 container against a
# plain libavformat av_read_frame loop over the same file.
rizive_add_benchmark(mpeg2ts_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/mpeg2ts/Mpeg2TsBench.cpp DEPS media)
target_compile_definitions(mpeg2ts_bench PRIVATE RIZIVE_BENCH_MEDIA_DIR="${PROJECT_BINARY_DIR}/bench-media")
