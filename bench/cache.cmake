# The proxy block cache reading a large file from the stand-in files server, cold and warm, against curl
# fetching the same 1 MiB ranges from the same server on one kept-alive connection, in one run.
add_executable(cache_bench ${CMAKE_CURRENT_LIST_DIR}/cache/main.cpp)
target_link_libraries(cache_bench PRIVATE playback testing)
