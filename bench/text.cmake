# Number patterns expanded by expandNumberPattern against Qt's own regular-expression replace over the
# same texts, in one run: the ratio stays flat as the token count grows when the expansion is linear.
rizive_add_benchmark(text_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/text/NumberPatternBench.cpp DEPS core)
