# One output-format change pushed to 500 linked jobs and 1000 jobs synced, through the ingest
# configuration and the job mirror, against curl sending the same PUTs and GETs on one kept-alive
# connection, in one run against the stand-in ingest server.
rizive_add_benchmark(ingest_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ingest/main.cpp DEPS ingest testing)
