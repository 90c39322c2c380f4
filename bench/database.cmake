# Clips created and read back through the database layer against the same statements run one by one
# through MariaDB's own C client library, in one run against the test server (RIZIVE_TEST_MYSQL_*).
find_package(PkgConfig REQUIRED)
pkg_check_modules(RIZIVE_LIBMARIADB REQUIRED IMPORTED_TARGET libmariadb)
rizive_add_benchmark(database_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/database/main.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/database/LayerRun.cpp ${CMAKE_CURRENT_LIST_DIR}/database/LayerRun.h
                     ${CMAKE_CURRENT_LIST_DIR}/database/ClientRun.cpp ${CMAKE_CURRENT_LIST_DIR}/database/ClientRun.h
                     DEPS database PkgConfig::RIZIVE_LIBMARIADB)
