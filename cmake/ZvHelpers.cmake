# Helpers that every folder's CMakeLists.txt uses, so that warnings, include roots and CTest
# labels are the same everywhere.

set(ZV_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(ZV_WERROR)
  list(APPEND ZV_WARNINGS -Werror)
endif()

# The top-level folder a CMakeLists.txt lives in: the label of its tests.
function(zv_folder_label out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top "${rel}")
  set(${out} ${top} PARENT_SCOPE)
endfunction()

# zv_add_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
function(zv_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# zv_add_test(name SOURCES ... [DEPS ...] [ENVIRONMENT VAR=value ...])
# A GoogleTest binary whose tests carry the label of their top-level folder.
function(zv_add_test name)
  if(NOT ZV_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  zv_folder_label(label)
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZV_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZV_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # gtest_discover_tests keeps only the first value of a list-valued property, so the
  # environment is set by a launcher that runs both the discovery and every test.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;ORT_DYLIB_PATH=${ZV_ORT_DYLIB};ZV_SOURCE_DIR=${CMAKE_SOURCE_DIR};${A_ENVIRONMENT}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label})
endfunction()

# zv_add_bench(name SOURCES ... [DEPS ...]): a Google Benchmark binary, run by `make bench`.
function(zv_add_bench name)
  if(NOT ZV_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY ZV_BENCHMARKS ${name})
endfunction()

# zv_add_fuzz(name SOURCES ... [DEPS ...] SEEDS writer): a libFuzzer target, built only by
# `make fuzz`, which starts it from the seeds the writer (zv_add_fuzz_seeds) writes for it.
# Every target names a writer: from an empty corpus a run reaches a fraction of the code. A
# fuzz build refuses a target without one; in a test build its fuzz_seeds test fails.
function(zv_add_fuzz name)
  cmake_parse_arguments(A "" "SEEDS" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SEEDS AND ZV_FUZZ)
    message(FATAL_ERROR "fuzz target ${name} names no seed writer (SEEDS, see zv_add_fuzz_seeds)")
  endif()
  # Kept in every build: the tests run each target's writer too.
  zv_folder_label(label)
  set_property(GLOBAL APPEND PROPERTY ZV_FUZZ_SEED_WRITERS "${name}|${A_SEEDS}|${label}")
  if(NOT ZV_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY ZV_FUZZERS ${name})
endfunction()

# zv_add_fuzz_seeds(writer SOURCES ... [DEPS ...]): a seed writer (base/fuzz/seed_writer.h),
# a program built from the tests' own fixtures that writes the first inputs of the fuzz targets
# naming it: `writer TARGET FOLDER MAX_LEN`. Built by `make fuzz`, which runs it before the
# targets start, and by the tests, which run it once per target (test fuzz_seeds.TARGET).
function(zv_add_fuzz_seeds name)
  if(NOT ZV_FUZZ AND NOT ZV_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZV_WARNINGS})
  target_compile_definitions(${name} PRIVATE ZV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()
