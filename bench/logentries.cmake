rizive_add_benchmark(logentries_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/logentries/UndoBench.cpp DEPS logentries)
