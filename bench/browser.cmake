rizive_add_benchmark(browser_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/browser/BrowserBench.cpp DEPS app browser)
