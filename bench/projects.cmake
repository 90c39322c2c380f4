# The project tree: expanding a folder of 1 000 clip entries on the loopback stand-in against a Python
# urllib loop of the same requests, and sorting and filtering 10 000 rows through ProjectSortModel
# against a QStandardItemModel behind a QSortFilterProxyModel, in one run.
rizive_add_benchmark(projects_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/projects/main.cpp DEPS browser testing)
