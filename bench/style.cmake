rizive_add_benchmark(style_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/style/StyleBench.cpp DEPS app widgets)
