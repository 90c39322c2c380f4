# A 10 000-line CSV schedule imported into scheduled jobs against Python's csv module reading the
# same file into rows, in one run.
rizive_add_benchmark(csvschedule_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/csvschedule/main.cpp DEPS ingest)
