# libFuzzer target for the JSON reader, value parser and writer.
zv_add_fuzz(base_json_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_fuzz.cpp DEPS base)
