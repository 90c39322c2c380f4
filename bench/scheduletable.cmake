# The schedule table filled with 10 000 jobs behind its proxy, sorted by start, against a
# QStandardItemModel holding the same texts behind a sorting proxy, in one run.
rizive_add_benchmark(scheduletable_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/scheduletable/main.cpp DEPS ingest)
