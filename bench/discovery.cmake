# Discovery under load: the longest wait of the event loop while a flood of presence datagrams of new
# machine ids is read, and the time to poll and to tear down a Consul monitor over a catalogue of
# thousands of hosts, in one run against stand-ins on 127.0.0.1.
rizive_add_benchmark(discovery_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/discovery/main.cpp DEPS services testing)
