# A CatDV file of N clips read for N targets through a ten-field mapping and through the fixed
# importer, against a Python lxml script doing the same per-clip lookups on the same file.
add_executable(sidecar_bench ${CMAKE_CURRENT_LIST_DIR}/sidecar/SidecarBench.cpp)
target_link_libraries(sidecar_bench PRIVATE assetio)
