# Card detection and asset listing against find and a bare QDirIterator walk of the same trees.
rizive_add_benchmark(devices_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/devices/DevicesBench.cpp DEPS devices)
target_compile_definitions(devices_bench PRIVATE
  RIZIVE_CARD_SCRIPT="${PROJECT_SOURCE_DIR}/testing/devices/make-cards"
  RIZIVE_CARD_DIR="${PROJECT_BINARY_DIR}/device-cards")
