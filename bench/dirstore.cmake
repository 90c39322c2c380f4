# The directory store listing a folder of 500 short ffmpeg-made clips until every row is valid, against
# ffprobe -show_format -show_streams run over the same files one after another, in one run against the
# test database (RIZIVE_TEST_MYSQL_*).
rizive_add_benchmark(dirstore_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/dirstore/DirectoryStoreBench.cpp
                     DEPS assets testing)
