# Writes OUT: a C++ source defining FUNCTION (in NAMESPACE, declared in HEADER) that returns
# the bytes of the file IN as a span over a constant array, so the program carries the file.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR bytes "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
# Line breaks every 24 bytes keep the generated file readable by tools.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" body "${body}")
set(text "// Generated from ${IN} by embed_bytes.cmake; do not edit.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nnamespace {\nconstexpr std::uint8_t kBytes[${bytes}] = {\n${body}\n};\n}  // namespace\n\nstd::span<const std::uint8_t> ${FUNCTION}() { return kBytes; }\n\n}  // namespace ${NAMESPACE}\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
