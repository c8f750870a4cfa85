/*
 * Opens ONNX models through a runtime library loaded on demand and runs pictures through them to
 * get mask planes. load_model_session looks in the process-wide cache first, then makes sure the
 * runtime is ready, opens the session and records it. run_mask_model takes such a session, feeds
 * it one tensor and checks the last output. Both call through the function table in the shared
 * Runtime, which has to be loaded before a session can exist. Loading takes the cache mutex before
 * the runtime mutex, while a run holds the mutex of its own session.
 */
#include "doc/models/session.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include <fmt/core.h>

#include "doc/models/ort_api.h"

namespace doc::models {

namespace fs = std::filesystem;

namespace {

constexpr const char* kEnvironmentName = "velko";

// The loaded library and its environment, made once per process. Never destroyed: sessions
// may be released during exit, and the library must still be there when they are.
struct Runtime {
  std::mutex mutex;  // guards loading; `ready` is read without it afterwards
  // Set once the entry point and the table were found. It stays set when making the environment
  // fails, so the next attempt skips the loading and ignores its path.
  void* library = nullptr;
  ort::Functions fn{};
  ort::OrtEnv* env = nullptr;
  // Stored with release order after fn and env are written; a reader that sees true with acquire
  // order therefore sees both complete.
  std::atomic<bool> ready{false};
};

// The static pointer is initialised once even when threads arrive together, and since the object
// is not deleted, its address holds during exit too.
Runtime& runtime() {
  static Runtime* r = new Runtime;
  return *r;
}

struct SessionCache {
  std::mutex mutex;  // held through a whole load, so sessions are opened one at a time
  // Searched from the front with same_path. Entries are not removed, so each session keeps the
  // description of the call that opened it.
  std::vector<std::pair<fs::path, std::shared_ptr<ModelSession>>> entries;
};

SessionCache& session_cache() {
  static SessionCache* c = new SessionCache;
  return *c;
}

// The runtime's message of a failed call, the status released; none on success.
std::optional<std::string> failure_of(const ort::Functions& fn, ort::OrtStatus* status) {
  // A null status is success. A failure without a message still gives an empty string, not
  // nullopt, so callers must test the optional and not the text.
  if (status == nullptr) return std::nullopt;
  const char* text = fn.get_error_message(status);
  // Copied before the release below, which ends the life of the status and of its text.
  std::string message = text ? text : "";
  fn.release_status(status);
  return message;
}

std::string loader_message() {
  // Reading the message also clears it, so a second call without a new failure returns the
  // fallback text.
  const char* text = ::dlerror();
  return text ? text : "unknown loader failure";
}

ModelError not_loadable(std::string why) {
  return ModelError::unavailable("the ONNX Runtime library could not be loaded: " + why);
}

// Loads the library from `path` unless one is loaded, then makes the environment.
base::Result<void, ModelError> load_runtime(Runtime& rt, const fs::path& path) {
  if (rt.library == nullptr) {
    // A bare name would make the loader search its folders instead of taking this file.
    const fs::path file = path.has_parent_path() ? path : fs::path(".") / path;
    // RTLD_NOW resolves the library's symbols here, so a missing dependency fails this call and
    // not a later one. RTLD_LOCAL keeps its symbols away from libraries loaded afterwards.
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return base::fail(not_loadable(loader_message()));
    ::dlerror();  // clears an older message, so a failed look-up reports its own
    auto* entry = reinterpret_cast<ort::GetApiBaseFn*>(::dlsym(library, ort::kEntryPoint));
    if (entry == nullptr) {
      // Read before dlclose, which may replace the pending message with its own.
      std::string why = loader_message();
      ::dlclose(library);
      return base::fail(not_loadable(std::move(why)));
    }
    const ort::OrtApiBase* base = entry();
    // A library too old for this API version answers null, which is handled like a missing base.
    const ort::AnySlot* table = base ? base->get_api(ort::kApiVersion) : nullptr;
    if (table == nullptr) {
      ::dlclose(library);
      return base::fail(not_loadable(fmt::format("{}: no ONNX Runtime interface at API version {}",
                                                 path.string(), ort::kApiVersion)));
    }
    // Recorded only after every check that closes the library again, so the stored functions
    // always point into a loaded one.
    rt.library = library;
    rt.fn = ort::functions_of(table);
  }
  ort::OrtEnv* env = nullptr;
  if (auto bad = failure_of(rt.fn, rt.fn.create_env(ort::kLoggingError, kEnvironmentName, &env))) {
    return base::fail(ModelError::unavailable("ONNX Runtime: " + *bad));
  }
  if (auto bad = failure_of(rt.fn, rt.fn.disable_telemetry_events(env))) {
    // Without this release a retry, which makes a new environment, would leave the old one behind.
    rt.fn.release_env(env);
    return base::fail(ModelError::unavailable("ONNX Runtime: " + *bad));
  }
  rt.env = env;
  // Has to stay last: callers that see ready use fn and env without taking the mutex.
  rt.ready.store(true, std::memory_order_release);
  return {};
}

// A text the runtime allocated, copied and handed back to it.
base::Result<std::string, ModelError> take_name(const ort::Functions& fn, ort::OrtAllocator* alloc,
                                                char* text) {
  std::string name = text ? text : "";
  // Frees with the allocator that made the text; name already holds its own copy.
  if (auto bad = failure_of(fn, fn.allocator_free(alloc, text))) {
    return base::fail(ModelError::model(*bad));
  }
  return name;
}

// Releases what a run made, whichever way it ends.
struct RunValues {
  const ort::Functions& fn;
  ort::OrtMemoryInfo* memory = nullptr;
  ort::OrtValue* input = nullptr;
  std::vector<ort::OrtValue*> outputs;
  ort::OrtTensorTypeAndShapeInfo* shape = nullptr;
  // Members still null were not made yet, so an early return at any step releases just what
  // exists.
  ~RunValues() {
    if (shape) fn.release_tensor_type_and_shape_info(shape);
    for (ort::OrtValue* v : outputs) {
      if (v) fn.release_value(v);
    }
    if (input) fn.release_value(input);
    if (memory) fn.release_memory_info(memory);
  }
};

// Paths compared component by component, with "." and empty components (doubled separators)
// left out. ".." is kept: resolving it without the file system could join different files.
bool same_path(const fs::path& a, const fs::path& b) {
  // Moves on to the next component that counts, so "./m/a.onnx" and "m/a.onnx" compare equal,
  // while "m/x/../a.onnx" remains a different path.
  const auto skip = [](fs::path::iterator it, fs::path::iterator end) {
    while (it != end && (it->empty() || it->native() == ".")) ++it;
    return it;
  };
  auto i = skip(a.begin(), a.end());
  auto j = skip(b.begin(), b.end());
  while (i != a.end() && j != b.end()) {
    if (i->native() != j->native()) return false;
    i = skip(++i, a.end());
    j = skip(++j, b.end());
  }
  // Both must be used up; otherwise "m" would match "m/a.onnx".
  return i == a.end() && j == b.end();
}

std::string shape_text(const std::vector<std::int64_t>& dims) {
  std::string out = "[";
  for (std::size_t i = 0; i < dims.size(); ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(dims[i]);
  }
  return out + "]";
}

}  // namespace

ModelSession::~ModelSession() {
  // Reads fn without a lock, which works because a session exists only after the runtime was
  // loaded.
  if (session_ != nullptr) runtime().fn.release_session(session_);
}

int intra_op_thread_count(unsigned processors) {
  // 0 is what hardware_concurrency reports when it cannot tell the number.
  if (processors == 0) return 4;
  if (processors == 1) return 2;
  return static_cast<int>(std::min(processors, 8u));
}

base::Result<std::shared_ptr<ModelSession>, ModelError> load_model_session(
    const fs::path& model_path, const std::optional<fs::path>& runtime_path,
    const MaskModelSpec& mask_spec) {
  SessionCache& cache = session_cache();
  // Two callers asking for the same new model are served in turn: the second finds the entry made
  // by the first and does not open the file again.
  std::lock_guard cache_lock(cache.mutex);
  for (const auto& [path, session] : cache.entries) {
    if (same_path(path, model_path)) return session;
  }

  Runtime& rt = runtime();
  if (runtime_path) {
    std::lock_guard runtime_lock(rt.mutex);
    // Checked again under the lock, so that load_runtime does not run once the runtime is ready.
    if (!rt.ready.load(std::memory_order_acquire)) {
      if (auto loaded = load_runtime(rt, *runtime_path); !loaded) {
        return base::fail(loaded.error());
      }
    }
  }
  // Reached with ready still false when this call names no runtime file and no earlier call has
  // loaded one.
  if (!rt.ready.load(std::memory_order_acquire)) {
    return base::fail(ModelError::unavailable("the ONNX Runtime library is not loaded"));
  }
  const ort::Functions& fn = rt.fn;

  ort::OrtSessionOptions* options = nullptr;
  if (auto bad = failure_of(fn, fn.create_session_options(&options))) {
    return base::fail(ModelError::model(*bad));
  }
  ort::OrtSession* raw = nullptr;
  std::optional<std::string> bad =
      failure_of(fn, fn.set_intra_op_num_threads(
                         options, intra_op_thread_count(std::thread::hardware_concurrency())));
  // Skipped when setting the thread count failed, so that bad keeps the first message and the
  // options are still released below.
  if (!bad) bad = failure_of(fn, fn.create_session(rt.env, model_path.c_str(), options, &raw));
  fn.release_session_options(options);
  if (bad) return base::fail(ModelError::model(*bad));
  // Owned from here on, so that every failure below closes it again.
  auto guard = std::unique_ptr<ort::OrtSession, ort::ReleaseSessionFn*>(raw, fn.release_session);

  std::size_t inputs = 0;
  std::size_t outputs = 0;
  ort::OrtAllocator* alloc = nullptr;
  if (auto e = failure_of(fn, fn.session_get_input_count(raw, &inputs))) {
    return base::fail(ModelError::model(*e));
  }
  if (inputs == 0) return base::fail(ModelError::model("the model has no input"));
  if (auto e = failure_of(fn, fn.session_get_output_count(raw, &outputs))) {
    return base::fail(ModelError::model(*e));
  }
  if (auto e = failure_of(fn, fn.get_allocator_with_default_options(&alloc))) {
    return base::fail(ModelError::model(*e));
  }
  // Only the first input is named and later fed.
  char* text = nullptr;
  if (auto e = failure_of(fn, fn.session_get_input_name(raw, 0, alloc, &text))) {
    return base::fail(ModelError::model(*e));
  }
  auto input_name = take_name(fn, alloc, text);
  if (!input_name) return base::fail(input_name.error());
  std::vector<std::string> output_names;
  output_names.reserve(outputs);
  for (std::size_t i = 0; i < outputs; ++i) {
    // Cleared because the pointer from the previous round has already been freed.
    text = nullptr;
    if (auto e = failure_of(fn, fn.session_get_output_name(raw, i, alloc, &text))) {
      return base::fail(ModelError::model(*e));
    }
    auto name = take_name(fn, alloc, text);
    if (!name) return base::fail(name.error());
    output_names.push_back(std::move(*name));
  }

  // The guard gives up the session here and ModelSession closes it from now on.
  std::shared_ptr<ModelSession> session(new ModelSession(
      std::move(*input_name), std::move(output_names), mask_spec, guard.release()));
  // Entered last, so a failed opening leaves no entry. The cache's share keeps the session open
  // after callers drop theirs.
  cache.entries.emplace_back(model_path, session);
  return session;
}

base::Result<MaskPlane, ModelError> run_mask_model(const std::shared_ptr<ModelSession>& session,
                                                   const MaskPicture& picture) {
  if (auto ok = check_mask_picture_size(picture.width, picture.height); !ok) {
    return base::fail(ok.error());
  }
  const MaskModelSpec& mask_spec = session->spec_;
  const PixelSize fed = fed_size(mask_spec, picture.width, picture.height);
  auto tensor = mask_input_tensor(mask_spec, picture, fed);
  if (!tensor) return base::fail(tensor.error());

  const ort::Functions& fn = runtime().fn;
  // The tensor was prepared before this lock, so that work can overlap between callers. The lock
  // is declared before values, so the run's objects are released while it is still held.
  std::lock_guard run_lock(session->run_mutex_);
  RunValues values{fn};
  if (auto e = failure_of(fn, fn.create_cpu_memory_info(ort::kDeviceAllocator, ort::kMemTypeDefault,
                                                        &values.memory))) {
    return base::fail(ModelError::model(*e));
  }
  // Batch, channels, height, width: the height comes before the width. For a fed size of 512 by
  // 512 this means 786432 floats, or 3145728 bytes.
  const std::array<std::int64_t, 4> shape = {1, 3, fed.height, fed.width};
  // The floats are borrowed, not copied; tensor is declared before values and so outlives the
  // input value.
  if (auto e = failure_of(fn, fn.create_tensor_with_data(
                                  values.memory, tensor->data(), tensor->size() * sizeof(float),
                                  shape.data(), shape.size(), ort::kElementFloat, &values.input))) {
    return base::fail(ModelError::model(*e));
  }
  const char* input_name = session->input_name_.c_str();
  const ort::OrtValue* input = values.input;
  std::vector<const char*> output_names;
  for (const std::string& name : session->output_names_) output_names.push_back(name.c_str());
  // Null entries ask the runtime to allocate the outputs itself. The count must equal the number
  // of names passed to the run.
  values.outputs.assign(output_names.size(), nullptr);
  if (auto e =
          failure_of(fn, fn.run(session->session_, nullptr, &input_name, &input, 1,
                                output_names.data(), output_names.size(), values.outputs.data()))) {
    return base::fail(ModelError::model(*e));
  }
  if (values.outputs.empty() || values.outputs.back() == nullptr) {
    return base::fail(error_no_output());
  }

  ort::OrtValue* last = values.outputs.back();
  const auto not_float = [] {
    return ModelError::model("the last output is not a tensor of 32-bit floats");
  };
  int kind = 0;
  if (auto e = failure_of(fn, fn.get_value_type(last, &kind))) {
    return base::fail(ModelError::model(*e));
  }
  // Checked first, because only a tensor has the element type and shape asked for next.
  if (kind != ort::kTypeTensor) return base::fail(not_float());
  if (auto e = failure_of(fn, fn.get_tensor_type_and_shape(last, &values.shape))) {
    return base::fail(ModelError::model(*e));
  }
  int element = 0;
  std::size_t rank = 0;
  std::size_t count = 0;
  if (auto e = failure_of(fn, fn.get_tensor_element_type(values.shape, &element))) {
    return base::fail(ModelError::model(*e));
  }
  // The runtime hands out the data of any element type; reading doubles as floats is ours to
  // refuse.
  if (element != ort::kElementFloat) return base::fail(not_float());
  if (auto e = failure_of(fn, fn.get_dimensions_count(values.shape, &rank))) {
    return base::fail(ModelError::model(*e));
  }
  std::vector<std::int64_t> dims(rank);
  if (auto e = failure_of(fn, fn.get_dimensions(values.shape, dims.data(), dims.size()))) {
    return base::fail(ModelError::model(*e));
  }
  // The rank is tested first because it is unsigned: with rank 1, rank - 2 would wrap round to a
  // huge index. For [1, 1, 320, 200] the height is dims[2] = 320 and the width dims[3] = 200.
  if (rank < 2 || dims[rank - 2] < 1 || dims[rank - 1] < 1) {
    return base::fail(ModelError::model("unexpected output shape " + shape_text(dims)));
  }
  if (auto e = failure_of(fn, fn.get_tensor_shape_element_count(values.shape, &count))) {
    return base::fail(ModelError::model(*e));
  }
  void* data = nullptr;
  if (auto e = failure_of(fn, fn.get_tensor_mutable_data(last, &data))) {
    return base::fail(ModelError::model(*e));
  }
  // A tensor without values has no data pointer.
  const std::span<const float> floats =
      data ? std::span<const float>(static_cast<const float*>(data), count)
           : std::span<const float>();
  // The plane's width is passed before its height, the reverse of their order in the shape. The
  // floats still belong to the output value, which lives until this call has returned.
  return check_mask_output(floats, mask_spec.logistic, static_cast<std::uint64_t>(dims[rank - 1]),
                           static_cast<std::uint64_t>(dims[rank - 2]), picture.width,
                           picture.height);
}

}  // namespace doc::models
