# BLAKE3's official C implementation, compiled from the sources that Debian's
# librust-blake3-dev installs. Defines the static library target BLAKE3::blake3.
file(GLOB _blake3_candidates LIST_DIRECTORIES true /usr/share/cargo/registry/blake3-*/c)
find_path(BLAKE3_SOURCE_DIR blake3.h HINTS ${BLAKE3_ROOT} ${_blake3_candidates} NO_DEFAULT_PATH)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(BLAKE3
  REQUIRED_VARS BLAKE3_SOURCE_DIR
  FAIL_MESSAGE "BLAKE3 C sources not found: install Debian's librust-blake3-dev (scripts/install-deps.sh does)")

if(BLAKE3_FOUND AND NOT TARGET BLAKE3::blake3)
  enable_language(ASM)
  set(_d ${BLAKE3_SOURCE_DIR})
  add_library(zv_blake3 STATIC
    ${_d}/blake3.c ${_d}/blake3_dispatch.c ${_d}/blake3_portable.c
    ${_d}/blake3_sse2_x86-64_unix.S ${_d}/blake3_sse41_x86-64_unix.S
    ${_d}/blake3_avx2_x86-64_unix.S ${_d}/blake3_avx512_x86-64_unix.S)
  target_include_directories(zv_blake3 SYSTEM PUBLIC ${_d})
  # The library is not ours: no warnings as errors, and no sanitizer noise from its assembly.
  set_target_properties(zv_blake3 PROPERTIES C_VISIBILITY_PRESET hidden)
  add_library(BLAKE3::blake3 ALIAS zv_blake3)
endif()
