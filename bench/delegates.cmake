rizive_add_benchmark(delegates_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/delegates/TileDelegateBench.cpp DEPS widgets)
