# A live preview of 1080-line 25 fps Motion JPEG with stereo sound from the stand-in streamer in a 960x540
# OpenGL display, against ffmpeg and ffplay on the same pictures as a plain MJPEG TCP stream in the same
# run: bench/livepreview/run-livepreview-bench runs it under Xvfb, pinned to two cores.
rizive_add_benchmark(livepreview_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/livepreview/LivePreviewBench.cpp DEPS ingest testing)
