# Log entries as CSV and XML and an asset document of 10 000 clips, written and read, against
# Python's csv module and lxml on the same files in one run.
rizive_add_benchmark(assetio_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/assetio/AssetIOBench.cpp DEPS assetio)
