# Round trips of a small binary RPC call against the stand-in over loopback, against a bare POSIX socket
# client making the same calls; and the frame reader on a burst of 10 000 small frames, at once and one
# byte at a time, against Qt's data stream reading the same frames.
rizive_add_benchmark(rpc_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rpc/main.cpp DEPS rpc testing)
