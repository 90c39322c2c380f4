rizive_add_benchmark(widgets_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/widgets/ThumbnailPaintBench.cpp DEPS widgets)
