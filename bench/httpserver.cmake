# The embedded HTTP server against nginx serving the same file on loopback, in one run.
rizive_add_benchmark(httpserver_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/httpserver/main.cpp DEPS core)
