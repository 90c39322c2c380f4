# The search store's quick search to its first row against curl making the same POST and GET of the
# stand-in search service over a hundred thousand clips; and the longest pause of a 16 ms timer while a
# plain search's ten thousand hits become entries.
rizive_add_benchmark(searchstore_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/searchstore/main.cpp DEPS assets search testing)
