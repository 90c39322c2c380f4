# One clip record fetched through the whole service-client stack (request, JSON parse, record) against
# curl fetching the same URL over one kept-alive connection, in one run against the stand-in service.
rizive_add_benchmark(services_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/services/main.cpp DEPS services testing)
target_compile_definitions(services_bench PRIVATE
                           RIZIVE_CLIP_JSON="${PROJECT_SOURCE_DIR}/tests/records/data/clip_full.json")
