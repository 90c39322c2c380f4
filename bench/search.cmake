# A quick search through the search thread to its first page, against curl making the same POST and GET
# of the stand-in search service over a hundred thousand clips; and a page of a thousand hits read into
# results against a plain JSON parse of the same body.
rizive_add_benchmark(search_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/search/main.cpp DEPS search testing)
