# The media scan of WAV, AIFF, DPX and a mixed set of every container against mediainfo's JSON report of the same files.
rizive_add_benchmark(mediascan_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/mediascan/MediaScanBench.cpp DEPS media)
target_compile_definitions(mediascan_bench PRIVATE
  RIZIVE_MEDIA_FIXTURE_SCRIPT="${PROJECT_SOURCE_DIR}/testing/media/make-fixtures"
  RIZIVE_MEDIA_FIXTURE_DIR="${PROJECT_BINARY_DIR}/media-fixtures")
