# A subtitle file imported into a clip that holds its entries already, at 1x, 2x and 4x its length,
# against Python parsing the same file and dropping the same matches in one run.
rizive_add_benchmark(logimport_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/logimport/LogImportBench.cpp DEPS assetio)
