// Our own declarations of the part of ONNX Runtime's C interface that the mask sessions use:
// opaque handles, the entry structure, and the function table's slots at API version 24.
// The table only ever grows at its end, so a slot number below 415 is fixed for version 24.
#pragma once

#include <cstddef>
#include <cstdint>

namespace doc::models::ort {

// Opaque handles; only pointers to them ever exist on our side.
struct OrtEnv;
// A null status means success. A non-null one describes a failure and belongs to the caller, who
// has to release it after reading its message.
struct OrtStatus;
// Needed only until create_session returns; the session does not refer to it afterwards, so it is
// released right after that call.
struct OrtSessionOptions;
struct OrtSession;
// Stands for the input tensor, which borrows the caller's floats, and for the outputs a run makes.
// Both kinds are given back through release_value.
struct OrtValue;
struct OrtMemoryInfo;
// A separate object made from a value, with a release function of its own; releasing the value
// does not release it.
struct OrtTensorTypeAndShapeInfo;
// No object of this type is made here: runs pass null, which stands for the default options.
struct OrtRunOptions;
// The default allocator belongs to the runtime and is not released. It is used to free the name
// strings that the runtime allocates.
struct OrtAllocator;

// Sent to get_api and also the version that the slot numbers below were taken for, so the number
// and the slots have to be changed together.
inline constexpr std::uint32_t kApiVersion = 24;
// The one symbol looked up by name; the other functions are reached through the table that it
// leads to.
inline constexpr const char* kEntryPoint = "OrtGetApiBase";

// Enumeration values: plain C enums, passed as 32-bit ints.
inline constexpr int kLoggingError = 3;     // OrtLoggingLevel
// Used in both directions: it labels the input tensor and is compared with the element type of the
// last output before its data is read as floats.
inline constexpr int kElementFloat = 1;     // ONNXTensorElementDataType
// Tells a tensor from the other kinds of value a model can return, such as sequences and maps,
// which have no single shape or data block.
inline constexpr int kTypeTensor = 1;       // ONNXType
// Goes with kMemTypeDefault to describe the ordinary CPU memory that holds the input floats.
inline constexpr int kDeviceAllocator = 0;  // OrtAllocatorType
inline constexpr int kMemTypeDefault = 0;   // OrtMemType

extern "C" {

using AnySlot = void (*)();

// Read directly from the library's memory, so the order and the types of these two members have to
// match the C structure.
struct OrtApiBase {
  // The result is an array of function pointers without their real types; functions_of gives each
  // one its signature back.
  const AnySlot* (*get_api)(std::uint32_t version) noexcept;  // null: version not offered
  const char* (*get_version_string)() noexcept;
};
using GetApiBaseFn = const OrtApiBase*() noexcept;

using GetErrorMessageFn = const char*(const OrtStatus*) noexcept;
using ReleaseStatusFn = void(OrtStatus*) noexcept;
using CreateEnvFn = OrtStatus*(int level, const char* log_id, OrtEnv** out) noexcept;
using DisableTelemetryEventsFn = OrtStatus*(const OrtEnv*) noexcept;
using ReleaseEnvFn = void(OrtEnv*) noexcept;
using CreateSessionOptionsFn = OrtStatus*(OrtSessionOptions** out) noexcept;
using SetIntraOpNumThreadsFn = OrtStatus*(OrtSessionOptions*, int threads) noexcept;
using ReleaseSessionOptionsFn = void(OrtSessionOptions*) noexcept;
using CreateSessionFn = OrtStatus*(const OrtEnv*, const char* model_path, const OrtSessionOptions*,
                                   OrtSession** out) noexcept;
using ReleaseSessionFn = void(OrtSession*) noexcept;
using SessionGetCountFn = OrtStatus*(const OrtSession*, std::size_t* out) noexcept;
using SessionGetNameFn = OrtStatus*(const OrtSession*, std::size_t index, OrtAllocator*,
                                    char** out) noexcept;
using GetAllocatorWithDefaultOptionsFn = OrtStatus*(OrtAllocator** out) noexcept;
using AllocatorFreeFn = OrtStatus*(OrtAllocator*, void* p) noexcept;
using CreateCpuMemoryInfoFn = OrtStatus*(int allocator_type, int mem_type,
                                         OrtMemoryInfo** out) noexcept;
using ReleaseMemoryInfoFn = void(OrtMemoryInfo*) noexcept;
using CreateTensorWithDataFn = OrtStatus*(const OrtMemoryInfo*, void* data, std::size_t data_bytes,
                                          const std::int64_t* shape, std::size_t shape_len,
                                          int element_type, OrtValue** out) noexcept;
using RunFn = OrtStatus*(OrtSession*, const OrtRunOptions*, const char* const* input_names,
                         const OrtValue* const* inputs, std::size_t input_count,
                         const char* const* output_names, std::size_t output_count,
                         OrtValue** outputs) noexcept;
using ReleaseValueFn = void(OrtValue*) noexcept;
using GetValueTypeFn = OrtStatus*(const OrtValue*, int* out) noexcept;
using GetTensorTypeAndShapeFn = OrtStatus*(const OrtValue*,
                                           OrtTensorTypeAndShapeInfo** out) noexcept;
using GetTensorElementTypeFn = OrtStatus*(const OrtTensorTypeAndShapeInfo*, int* out) noexcept;
using GetDimensionsCountFn = OrtStatus*(const OrtTensorTypeAndShapeInfo*,
                                        std::size_t* out) noexcept;
using GetDimensionsFn = OrtStatus*(const OrtTensorTypeAndShapeInfo*, std::int64_t* dims,
                                   std::size_t dims_len) noexcept;
using GetTensorShapeElementCountFn = OrtStatus*(const OrtTensorTypeAndShapeInfo*,
                                                std::size_t* out) noexcept;
using ReleaseTensorTypeAndShapeInfoFn = void(OrtTensorTypeAndShapeInfo*) noexcept;
using GetTensorMutableDataFn = OrtStatus*(OrtValue*, void** out) noexcept;

}  // extern "C"

// Slot numbers in the function table.
enum Slot : std::size_t {
  // Slots count function pointers from 0, not bytes, so this is the third entry of the table.
  // Numbers left out, such as 4 and 5, are entries that are not called here.
  kGetErrorMessage = 2,
  kCreateEnv = 3,
  kDisableTelemetryEvents = 6,
  kCreateSession = 7,
  kRun = 9,
  kCreateSessionOptions = 10,
  kSetIntraOpNumThreads = 24,
  // This slot and the next have the same signature, so exchanging them would compile and report
  // the wrong count. The two name slots below are alike in the same way.
  kSessionGetInputCount = 30,
  kSessionGetOutputCount = 31,
  kSessionGetInputName = 36,
  kSessionGetOutputName = 37,
  kCreateTensorWithDataAsOrtValue = 49,
  kGetTensorMutableData = 51,
  kGetTensorElementType = 60,
  kGetDimensionsCount = 61,
  kGetDimensions = 62,
  kGetTensorShapeElementCount = 64,
  kGetTensorTypeAndShape = 65,
  kGetValueType = 67,
  kCreateCpuMemoryInfo = 69,
  kAllocatorFree = 76,
  kGetAllocatorWithDefaultOptions = 78,
  // The release functions from here on return nothing, so there is no status to check after them.
  kReleaseEnv = 92,
  kReleaseStatus = 93,
  kReleaseMemoryInfo = 94,
  kReleaseSession = 95,
  kReleaseValue = 96,
  kReleaseTensorTypeAndShapeInfo = 99,
  kReleaseSessionOptions = 100,
};

// The functions this program calls, taken from the table once.
struct Functions {
  // Its text belongs to the status, so it has to be copied before release_status is called.
  GetErrorMessageFn* get_error_message;
  ReleaseStatusFn* release_status;
  CreateEnvFn* create_env;
  DisableTelemetryEventsFn* disable_telemetry_events;
  ReleaseEnvFn* release_env;
  CreateSessionOptionsFn* create_session_options;
  SetIntraOpNumThreadsFn* set_intra_op_num_threads;
  ReleaseSessionOptionsFn* release_session_options;
  CreateSessionFn* create_session;
  ReleaseSessionFn* release_session;
  SessionGetCountFn* session_get_input_count;
  SessionGetCountFn* session_get_output_count;
  SessionGetNameFn* session_get_input_name;
  SessionGetNameFn* session_get_output_name;
  GetAllocatorWithDefaultOptionsFn* get_allocator_with_default_options;
  // Unlike the release functions, this one returns a status, which has to be checked and released
  // as well.
  AllocatorFreeFn* allocator_free;
  CreateCpuMemoryInfoFn* create_cpu_memory_info;
  ReleaseMemoryInfoFn* release_memory_info;
  // Wraps the caller's buffer without copying it, so the buffer has to outlive the value.
  CreateTensorWithDataFn* create_tensor_with_data;
  RunFn* run;
  ReleaseValueFn* release_value;
  GetValueTypeFn* get_value_type;
  GetTensorTypeAndShapeFn* get_tensor_type_and_shape;
  GetTensorElementTypeFn* get_tensor_element_type;
  GetDimensionsCountFn* get_dimensions_count;
  GetDimensionsFn* get_dimensions;
  GetTensorShapeElementCountFn* get_tensor_shape_element_count;
  ReleaseTensorTypeAndShapeInfoFn* release_tensor_type_and_shape_info;
  GetTensorMutableDataFn* get_tensor_mutable_data;
};

// Copies the needed entries out of the table, giving each its type. The table must not be null and
// must come from get_api(kApiVersion), as neither is checked here.
inline Functions functions_of(const AnySlot* table) {
  // The type F is taken from the member being filled. The cast accepts whatever the slot holds, so
  // a wrong pairing of member and slot is not noticed by the compiler and shows only when the
  // function is called.
  const auto at = [table]<class F>(F*& out, Slot slot) { out = reinterpret_cast<F*>(table[slot]); };
  // Value-initialised, so a member added without a line below is null instead of an arbitrary
  // address.
  Functions f{};
  at(f.get_error_message, kGetErrorMessage);
  at(f.release_status, kReleaseStatus);
  at(f.create_env, kCreateEnv);
  at(f.disable_telemetry_events, kDisableTelemetryEvents);
  at(f.release_env, kReleaseEnv);
  at(f.create_session_options, kCreateSessionOptions);
  at(f.set_intra_op_num_threads, kSetIntraOpNumThreads);
  at(f.release_session_options, kReleaseSessionOptions);
  at(f.create_session, kCreateSession);
  at(f.release_session, kReleaseSession);
  at(f.session_get_input_count, kSessionGetInputCount);
  at(f.session_get_output_count, kSessionGetOutputCount);
  at(f.session_get_input_name, kSessionGetInputName);
  at(f.session_get_output_name, kSessionGetOutputName);
  at(f.get_allocator_with_default_options, kGetAllocatorWithDefaultOptions);
  at(f.allocator_free, kAllocatorFree);
  at(f.create_cpu_memory_info, kCreateCpuMemoryInfo);
  at(f.release_memory_info, kReleaseMemoryInfo);
  at(f.create_tensor_with_data, kCreateTensorWithDataAsOrtValue);
  at(f.run, kRun);
  at(f.release_value, kReleaseValue);
  at(f.get_value_type, kGetValueType);
  at(f.get_tensor_type_and_shape, kGetTensorTypeAndShape);
  at(f.get_tensor_element_type, kGetTensorElementType);
  at(f.get_dimensions_count, kGetDimensionsCount);
  at(f.get_dimensions, kGetDimensions);
  at(f.get_tensor_shape_element_count, kGetTensorShapeElementCount);
  at(f.release_tensor_type_and_shape_info, kReleaseTensorTypeAndShapeInfo);
  at(f.get_tensor_mutable_data, kGetTensorMutableData);
  return f;
}

}  // namespace doc::models::ort
