# Turns models/manifest.toml into a header holding its bytes scrambled, so that the manifest
# does not stand in the program file as plain text.
#   cmake -DINPUT=manifest.toml -DOUTPUT=builtin_manifest.h -P embed_manifest.cmake
# Byte i is stored XOR ((i * 167 + 61) & 255); manifest.cpp undoes exactly that.
file(READ "${INPUT}" hex HEX)
string(REGEX MATCHALL ".." bytes "${hex}")
set(body "")
set(i 0)
foreach(byte IN LISTS bytes)
  math(EXPR value "0x${byte} ^ ((${i} * 167 + 61) & 255)" OUTPUT_FORMAT HEXADECIMAL)
  string(APPEND body "${value},")
  math(EXPR i "${i} + 1")
  math(EXPR column "${i} % 16")
  if(column EQUAL 0)
    string(APPEND body "\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from doc/models/manifest.toml by doc/models/embed_manifest.cmake; do not edit.\n"
  "#pragma once\n#include <cstddef>\n\n"
  "namespace doc::models {\n"
  "inline constexpr std::size_t kBuiltinManifestSize = ${i};\n"
  "// One byte more than the text, so that an empty text still makes a valid array.\n"
  "inline constexpr unsigned char kBuiltinManifest[] = {\n${body}0};\n"
  "}  // namespace doc::models\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
