rizive_add_benchmark(records_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/records/RecordsBench.cpp DEPS records)
