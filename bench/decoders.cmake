# Decoding H.264, DNxHD (progressive and interlaced), DNxHR and MPEG-2 4:2:2 through our decoders
# against an in-process libavcodec loop over the same packets with the same threads.
find_package(PkgConfig REQUIRED)
pkg_check_modules(DECODERS_BENCH_FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavutil)
rizive_add_benchmark(decoders_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/decoders/DecodersBench.cpp
  DEPS media testing PkgConfig::DECODERS_BENCH_FFMPEG)
