# The find bar's count of a word in a 4 MiB text, as it runs on every keystroke, against grep -o -i -F
# piped into wc -l over the same text in the same run.
rizive_add_benchmark(findbar_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/findbar/FindBarCountBench.cpp DEPS widgets)
