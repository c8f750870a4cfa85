# Tests of the UTF-8 helpers; ICU's character properties are the outside check.
pkg_check_modules(ZV_BASE_TEST_ICU REQUIRED IMPORTED_TARGET icu-uc)
zv_add_test(base_utf8_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/utf8_test.cpp
  DEPS base PkgConfig::ZV_BASE_TEST_ICU)
