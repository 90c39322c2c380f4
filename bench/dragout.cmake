# Dragging 1 000 local QuickTime clips out as Final Cut Pro documents (master clip files, interchange
# version 7, no capture and no template, so no request) against Python's xml.etree.ElementTree building
# and writing the same 1 000 documents in the same run.
rizive_add_benchmark(dragout_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/dragout/DragOutBench.cpp DEPS interchange)
target_compile_definitions(dragout_bench PRIVATE
  RIZIVE_DRAGOUT_ETREE_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/dragout/etree-files.py")
