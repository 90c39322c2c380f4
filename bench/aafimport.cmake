# Importing a sequence of 500 entries from an AAF parse result into the loopback stand-in (clips
# relinked over MariaDB) against a Python urllib loop sending the same requests, in one run.
rizive_add_benchmark(aafimport_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/aafimport/main.cpp DEPS browser testing)
