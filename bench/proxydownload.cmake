# Twenty ffmpeg-made proxies of about 20 MB from the stand-in files server through the proxy download
# dialog, against curl fetching the same addresses one after another, in one run.
rizive_add_benchmark(proxydownload_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/proxydownload/main.cpp DEPS browser testing)
