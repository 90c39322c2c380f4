# The QuickTime/MP4 reader against libavformat on one hour of tiny H.264 frames, in the same run:
# opening and knowing every track, and reading every packet.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MOV_BENCH_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
rizive_add_benchmark(mov_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mov/MovBench.cpp
  DEPS media PkgConfig::MOV_BENCH_FFMPEG)
