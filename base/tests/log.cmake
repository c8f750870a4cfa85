# Tests of the log sinks of the base layer.
zv_add_test(base_log_sink_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log_sink_test.cpp
  DEPS base)
