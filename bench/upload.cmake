# The file uploader serving a large sparse file in 1 MiB ranges to four keep-alive readers, against
# nginx serving the same file to the same readers, in one run.
rizive_add_benchmark(upload_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/upload/main.cpp DEPS ingest)
