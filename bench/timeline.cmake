# The timeline slider with thousands of marks, its playhead moving, against a bare graphics scene of
# as many rectangle items with one of them moving, in the same run.
rizive_add_benchmark(timeline_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/timeline/TimelineBench.cpp DEPS widgets)
