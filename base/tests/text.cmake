# Tests of the interface-text helpers of the base layer.
zv_add_test(base_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_test.cpp
  DEPS base)
