# Timecode conversions and text forms, against libavutil's timecode functions in the same run.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBAVUTIL REQUIRED IMPORTED_TARGET libavutil)
rizive_add_benchmark(timecode_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timecode/TimecodeBench.cpp
  DEPS media PkgConfig::LIBAVUTIL)
