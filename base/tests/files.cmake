# Tests of the file, hash and Base64 parts of the base layer.
zv_add_test(base_atomic_file_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/atomic_file_test.cpp
  DEPS base)
zv_add_test(base_hash_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hash_test.cpp
  DEPS base)
zv_add_test(base_base64_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/base64_test.cpp
  DEPS base)
