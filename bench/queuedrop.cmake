# 1 000 local clips dropped on the file-ingest queue becoming 1 000 jobs on the stand-in ingest server,
# against curl POSTing the same job records to the same stand-in on one kept-alive connection, in one run.
rizive_add_benchmark(queuedrop_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/queuedrop/main.cpp DEPS ingest testing)
