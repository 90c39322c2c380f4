# The find bar's count of a word in a 4 MiB text, as it runs on every keystroke, against grep -o -i -F
# piped into wc -l over the same text in the same run. With --shots FOLDER (under an X server) it saves
# screenshots of the folder dialog with a searchable text and of the shortcut tool bar instead.
rizive_add_benchmark(findbar_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/findbar/FindBarCountBench.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/findbar/WidgetShots.cpp DEPS widgets testing)
target_compile_definitions(findbar_bench PRIVATE RIZIVE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
