# libFuzzer target for the JSON reader, value parser and writer, and the base layer's seed writer.
zv_add_fuzz_seeds(base_fuzz_seeds SOURCES ${CMAKE_CURRENT_LIST_DIR}/seeds.cpp DEPS base)
zv_add_fuzz(base_json_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/json_fuzz.cpp DEPS base
  SEEDS base_fuzz_seeds)
