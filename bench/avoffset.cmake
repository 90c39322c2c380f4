# The offset between picture and sound that a listener meets: a file and a one-entry sequence of it play
# flashes and beeps at the same frames through OpenAL Soft's wave writer; each flash's arrival at the
# display is read on the audio device's own clock and set against its beep in the written sound.
rizive_add_benchmark(avoffset_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/avoffset/main.cpp DEPS testing_player)
