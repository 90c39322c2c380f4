rizive_add_benchmark(assets_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/assets/AssetsBench.cpp DEPS assets)
