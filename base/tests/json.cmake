# Tests of the JSON module (value tree, writer, pull reader, value parser).
zv_add_test(base_json_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/json_value_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_write_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/json_roundtrip_test.cpp
  DEPS base)
