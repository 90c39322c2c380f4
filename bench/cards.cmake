# P2 and XDCAM EX cards: detection, listing and the metadata of every clip, against find over the
# tree plus one xmllint pass over the clip XML files.
rizive_add_benchmark(cards_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/cards/CardsBench.cpp DEPS devices)
target_compile_definitions(cards_bench PRIVATE
  RIZIVE_CARD_SCRIPT="${PROJECT_SOURCE_DIR}/testing/devices/make-cards"
  RIZIVE_CARD_DIR="${PROJECT_BINARY_DIR}/device-cards")
