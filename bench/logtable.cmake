# The log panel's table of 10 000 entries from the stand-in, sorted by in time and scrolled a page per
# frame, against a QTableView over a QStandardItemModel of the same texts and pictures, in one run.
add_executable(logtable_bench ${CMAKE_CURRENT_LIST_DIR}/logtable/LogTableBench.cpp)
target_link_libraries(logtable_bench PRIVATE browser testing)
