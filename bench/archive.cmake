# The metadata step of the asset deletion for many clips against the mariadb client running the same
# statements from a file, one transaction per clip, in one run against the test server
# (RIZIVE_TEST_MYSQL_*).
rizive_add_benchmark(archive_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/archive/main.cpp DEPS archive testing)
