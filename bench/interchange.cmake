# The xmeml and fcpxml writers building and writing a 1 000- and a 10 000-entry sequence and a 100 x 100
# project, against Python's xml.etree.ElementTree building and writing the same trees in one run.
rizive_add_benchmark(interchange_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/interchange/InterchangeBench.cpp DEPS interchange)
target_compile_definitions(interchange_bench PRIVATE
  RIZIVE_ETREE_BENCH_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/interchange/etree-bench.py")
