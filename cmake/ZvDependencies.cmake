# Libraries every layer may use. Folder-specific libraries are found in the folder's own
# CMakeLists.txt.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(BLAKE3 REQUIRED)

if(ZV_TESTS OR ZV_FUZZ)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ZV_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Where the tests find the ONNX Runtime library that scripts/install-deps.sh unpacked.
if(DEFINED ENV{ZV_CACHE_DIR})
  set(ZV_CACHE_DIR $ENV{ZV_CACHE_DIR})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(ZV_CACHE_DIR $ENV{XDG_CACHE_HOME}/zorv-vantorra)
else()
  set(ZV_CACHE_DIR $ENV{HOME}/.cache/zorv-vantorra)
endif()
set(ZV_ORT_DYLIB ${ZV_CACHE_DIR}/onnxruntime-1.30.0/libonnxruntime.so.1 CACHE FILEPATH
    "ONNX Runtime library used by the tests")
