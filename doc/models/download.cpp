/*
 * Brings the files a model lacks into the models folder, one after another. The public call builds
 * a work list, adds up the listed sizes, and has each item streamed through a sink into a
 * temporary file, checked and moved to its final path. The sink holds the state of one transfer:
 * descriptor, running hash, byte count and first failure. Failures travel up as a small internal
 * record and become a ModelError only in the outer loop, which also removes the temporary file and
 * ends the call.
 */
#include "doc/models/download.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "base/hash.h"
#include "doc/models/files.h"

namespace doc::models {

namespace fs = std::filesystem;

namespace {

// Why one file failed, before it becomes the call's answer.
struct FileFailure {
  enum class Kind { Cancelled, Size, Checksum, NotHttps, Status, Network, File, Folder };
  Kind kind;
  std::string text;  // the status number, or the client's or the system's message
};

// A wrong size and a wrong digest give the same answer, naming the file. Only Folder becomes an Io
// error; trouble with the temporary file counts as a failed download.
ModelError answer_for(const FileFailure& f, const ModelFile& file) {
  using K = FileFailure::Kind;
  switch (f.kind) {
    case K::Cancelled:
      return ModelError::cancelled();
    case K::Size:
    case K::Checksum:
      return ModelError::damaged(file.name);
    case K::NotHttps:
      return ModelError::download("an update file is not offered over HTTPS");
    case K::Status:
      return ModelError::download("the server answered " + f.text);
    case K::Network:
      return ModelError::download("network: " + f.text);
    case K::File:
      return ModelError::download("file: " + f.text);
    case K::Folder:
      return ModelError::io(f.text);
  }
  // Reached only by a value outside the enumerators. With no default case, a compiler can warn
  // when a new Kind is not handled.
  return ModelError::io(f.text);
}

// The result is dropped because a missing file is the usual case.
void remove_quietly(const fs::path& path) {
  (void)base::file_ops().unlink(path.c_str());
}

// Both pointers are borrowed from the caller's models, which must outlive the list.
struct WorkItem {
  const Model* model;
  const ModelFile* file;
};

// The needed model's files first, then the model's own; present files are dropped unhashed.
std::vector<WorkItem> work_list(const fs::path& root, const Model& model,
                                std::span<const Model> models) {
  std::vector<WorkItem> items;
  const auto add = [&](const Model& m) {
    for (const ModelFile* f : model_files_for_platform(m)) {
      if (!model_file_present(root, m, *f)) items.push_back({&m, f});
    }
  };
  if (model.needs) {
    const auto needed = std::find_if(models.begin(), models.end(),
                                     [&](const Model& m) { return m.id == *model.needs; });
    if (needed != models.end()) add(*needed);
  }
  add(model);
  return items;
}

// Streams one answer into the temporary file, hashing as it goes.
class PartialFile final : public DownloadSink {
 public:
  // Keeps references to its arguments, so they must all outlive the sink.
  PartialFile(const fs::path& temporary, const ModelFile& file, jobs::Job& job,
              const jobs::ChangeSender& changes, std::uint64_t done_before, std::uint64_t total)
      : temporary_(temporary),
        file_(file),
        job_(job),
        changes_(changes),
        done_before_(done_before),
        total_(total) {}

  bool on_status(long status) override {
    if (status != 200) return stop(FileFailure::Kind::Status, std::to_string(status));
    // Opened only after a 200, so an answer such as 404 creates no file.
    auto fd = base::UniqueFd::open(temporary_, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (!fd) return stop(FileFailure::Kind::File, fd.error().message());
    fd_ = std::move(*fd);
    return true;
  }

  bool on_block(std::span<const std::uint8_t> block) override {
    // Counted before writing, so no byte beyond the listed size reaches the disk. With a size of
    // 100000 and two blocks of 65536, the second makes 131072 and stops the transfer with 65536
    // bytes written.
    received_ += block.size();
    if (received_ > file_.size) return stop(FileFailure::Kind::Size, {});
    hasher_.update(block);
    if (auto w = base::write_all(fd_.get(), block); !w) {
      return stop(FileFailure::Kind::File, w.error().message());
    }
    // Progress spans the whole call: with 300 bytes done before, 50 received and a total of 400,
    // it is 350/400 = 0.875.
    const double fraction =
        static_cast<double>(done_before_ + received_) / static_cast<double>(total_);
    jobs::set_job_progress(job_, changes_, static_cast<float>(fraction));
    return keep_going();
  }

  bool keep_going() override {
    if (jobs::is_job_cancelled(job_)) return stop(FileFailure::Kind::Cancelled, {});
    return true;
  }

  // After a complete answer: the size and digest must be the listed ones.
  std::optional<FileFailure> check() {
    if (failure_) return failure_;
    // Too many bytes already stopped the transfer, so this catches an answer that ended early.
    if (received_ != file_.size) return FileFailure{FileFailure::Kind::Size, {}};
    const base::Digest digest = hasher_.finish();
    // Compared as text, so the listed digest must be written the way to_hex writes it.
    if (base::to_hex(digest) != file_.sha256) return FileFailure{FileFailure::Kind::Checksum, {}};
    return std::nullopt;
  }

  const std::optional<FileFailure>& failure() const { return failure_; }
  base::UniqueFd take_file() { return std::move(fd_); }

 private:
  // Keeps the first failure and returns false, so a callback can pass the result straight on to
  // end the transfer.
  bool stop(FileFailure::Kind kind, std::string text) {
    if (!failure_) failure_ = FileFailure{kind, std::move(text)};
    return false;
  }

  const fs::path& temporary_;
  const ModelFile& file_;
  jobs::Job& job_;
  const jobs::ChangeSender& changes_;
  const std::uint64_t done_before_;
  const std::uint64_t total_;
  base::UniqueFd fd_;
  base::Sha256 hasher_;
  std::uint64_t received_ = 0;
  std::optional<FileFailure> failure_;
};

// Fetches one file to its final place. The temporary file is left for the caller to remove.
std::optional<FileFailure> fetch_file(const fs::path& root, std::string_view base_url,
                                      const WorkItem& item, const fs::path& temporary,
                                      const DownloadClient& client, jobs::Job& job,
                                      const jobs::ChangeSender& changes, std::uint64_t done_before,
                                      std::uint64_t total) {
  using K = FileFailure::Kind;
  const Model& model = *item.model;
  const ModelFile& file = *item.file;
  const std::string address =
      fmt::format("{}/{}/{}/{}", base_url, model.name, model.version, file.name);
  // Refused before the client is even asked, so that nothing leaves the machine.
  if (!is_offered_address(client, address)) return FileFailure{K::NotHttps, {}};

  PartialFile sink(temporary, file, job, changes, done_before, total);
  auto got = download_get(client, address, sink);
  if (!got) return FileFailure{K::Network, std::move(got.error())};
  // The sink's own failure tells why it stopped; the network text is a fallback for when it
  // recorded none.
  if (*got == GetOutcome::Stopped) {
    if (sink.failure()) return sink.failure();
    return FileFailure{K::Network, "the transfer stopped"};
  }
  if (auto bad = sink.check()) return bad;

  base::UniqueFd fd = sink.take_file();
  // Flushed before the file gets its final name; a write error the system reports late also
  // surfaces here, while the target is still untouched.
  if (auto flushed = base::file_ops().fsync(fd.get()); !flushed) {
    return FileFailure{K::File, flushed.error().message()};
  }
  const fs::path target = installed_model_file(root, model, file);
  if (auto made = base::create_folders(target.parent_path()); !made) {
    return FileFailure{K::Folder, made.error().message()};
  }
  // A file of another size may stand here. It goes only once its replacement has passed the check.
  remove_quietly(target);
  if (auto moved = base::commit_temporary_file(std::move(fd), temporary, target); !moved) {
    return FileFailure{K::Folder, moved.error().message()};
  }
  // Entered after the move, because verified_model_paths skips hashing for a path and digest found
  // in the set.
  remember_verified_model_file(target, file.sha256);
  return std::nullopt;
}

}  // namespace

fs::path partial_model_file(const fs::path& root, const Model& model, const ModelFile& file) {
  // The process id keeps two processes from writing to the same partial file.
  return root / kPartialFolder /
         fmt::format("{}-{}-{}.{}.part", model.name, model.version, file.name,
                     static_cast<long long>(::getpid()));
}

base::Result<void, ModelError> download_model(const fs::path& root, std::string_view base_url,
                                              const Model& model, std::span<const Model> models,
                                              const DownloadClient& client, jobs::Job& job,
                                              const jobs::ChangeSender& changes) {
  // After this check, an empty work list can only mean that every file is present.
  if (!model_available_here(model, models)) {
    return base::fail(ModelError::not_for_this_computer(model.id));
  }
  const std::vector<WorkItem> items = work_list(root, model, models);
  if (items.empty()) {
    jobs::set_job_progress(job, changes, 1.0f);
    return {};
  }
  std::uint64_t total = 0;
  // Counts missing files only: with 300 bytes present and 100 missing, the total is 100.
  for (const WorkItem& item : items) total += item.file->size;
  // Keeps the progress divisor above zero even if every listed size is 0.
  total = std::max<std::uint64_t>(total, 1);

  if (auto made = base::create_folders(root / kPartialFolder); !made) {
    return base::fail(ModelError::io(made.error().message()));
  }

  std::uint64_t done = 0;
  for (const WorkItem& item : items) {
    if (jobs::is_job_cancelled(job)) return base::fail(ModelError::cancelled());
    const fs::path temporary = partial_model_file(root, *item.model, *item.file);
    // A stale file of an earlier attempt must not be appended to.
    remove_quietly(temporary);
    if (auto failed =
            fetch_file(root, base_url, item, temporary, client, job, changes, done, total)) {
      remove_quietly(temporary);
      return base::fail(answer_for(*failed, *item.file));
    }
    // Equals the bytes received, since the check demands the exact size.
    done += item.file->size;
  }
  // Needed for empty files, which deliver no block and so report no progress.
  jobs::set_job_progress(job, changes, 1.0f);
  return {};
}

}  // namespace doc::models
