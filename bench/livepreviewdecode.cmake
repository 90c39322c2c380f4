# Decoding the live preview's 1080-line Motion JPEG pictures on one thread: libavcodec at each reduction
# and option, and the live preview's decoder, against `ffmpeg -benchmark` on the same file in the same run.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIVEPREVIEW_DECODE_BENCH_FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavutil)
rizive_add_benchmark(livepreview_decode_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/livepreviewdecode/LivePreviewDecodeBench.cpp
  DEPS playback testing PkgConfig::LIVEPREVIEW_DECODE_BENCH_FFMPEG)
