# Writing and reading a medium JSON document.
zv_add_bench(base_json_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_bench.cpp DEPS base)
