# Pixel conversions and scaling, ours against libswscale (and libavcodec's v210 codec) on the same
# 1080p pictures in the same run.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PIXELS_BENCH_FFMPEG REQUIRED IMPORTED_TARGET libswscale libavcodec libavutil)
rizive_add_benchmark(pixels_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pixels/PixelsBench.cpp
  DEPS media PkgConfig::PIXELS_BENCH_FFMPEG)
