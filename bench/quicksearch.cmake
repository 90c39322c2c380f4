# A quick search typed into the search page until the asset pane paints its first rows, against curl making
# the same POST and GET of the stand-in search service over a hundred thousand clips beside the demo library.
rizive_add_benchmark(quicksearch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/quicksearch/main.cpp DEPS browser testing Qt5::Test)
