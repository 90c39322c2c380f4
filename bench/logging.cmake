# A flush of 1 000 changed log entries through the table model and its provider, against a Python
# http.client loop sending the same PUTs to the same stand-in metadata service, in one run.
add_executable(logging_bench ${CMAKE_CURRENT_LIST_DIR}/logging/LogFlushBench.cpp)
target_link_libraries(logging_bench PRIVATE browser testing)
