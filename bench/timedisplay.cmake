# The time display repainting a running timecode against QPainter::drawText of the same four texts over
# the same background, in the same run.
rizive_add_benchmark(timedisplay_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/timedisplay/TimeDisplayBench.cpp
                     DEPS widgets)
