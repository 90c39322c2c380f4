# The MXF reader against a plain libavformat open and av_read_frame loop on the same long files.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MXF_BENCH_AVFORMAT REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
rizive_add_benchmark(mxf_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/mxf/MxfBench.cpp DEPS media PkgConfig::MXF_BENCH_AVFORMAT)
target_compile_definitions(mxf_bench PRIVATE
  RIZIVE_MEDIA_FIXTURE_SCRIPT="${PROJECT_SOURCE_DIR}/testing/media/make-fixtures"
  RIZIVE_MEDIA_FIXTURE_DIR="${PROJECT_BINARY_DIR}/media-fixtures")
