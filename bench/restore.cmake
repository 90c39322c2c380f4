# A restore of many small clips from Start to the completed job against cp copying the same files in
# the same run, with the longest gap between event-loop turns while the progress notices arrive.
rizive_add_benchmark(restore_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/restore/main.cpp DEPS archive testing)
