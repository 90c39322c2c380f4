# Re-placing the markers of a stored sequence after a trim of its first entry: 5 000 markers on 1 000
# entries, loaded from the stand-in's marker store. Target: under 50 ms a trim.
rizive_add_benchmark(markers_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/markers/MarkersBench.cpp DEPS browser testing)
