/*
 * Exercises model downloads end to end against servers on this machine, each run in a fresh
 * folder. The helper download() starts download_model as a job, lets a test act while it runs, and
 * returns the result with the final progress. Tests then compare the result, the server's request
 * list and the files on disk, so a failure has to be reported correctly and also leave no partial
 * file. The last test carries a downloaded library on into load_model_session.
 */
#include "doc/models/download.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/tests/fault_file_ops.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "doc/jobs.h"
#include "doc/models/files.h"
#include "doc/models/manifest.h"
#include "doc/models/session.h"
#include "doc/tests/loopback_server.h"
#include "doc/tests/mask_models.h"
#include "doc/tests/model_fixtures.h"
#include "doc/tests/tls_server.h"

namespace doc::models {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using base::testing::list_names;
using base::testing::read_text;
using base::testing::TempFolder;
using base::testing::write_text;
using doc::testing::LoopbackServer;
using doc::testing::Route;

using doc::testing::file_for;
using doc::testing::model_with;

// The path is built from name, version and file name. Tests register routes with it and compare it
// with the recorded requests, so it has to match the address that download_model asks for.
std::string route_of(const Model& m, const ModelFile& f) {
  return "/" + m.name + "/" + m.version + "/" + f.name;
}

// Some bytes that differ from file to file.
std::string bytes_of(std::size_t size, char seed) {
  std::string s(size, '\0');
  // The pattern repeats every 251 bytes and the seed shifts it: with seed 'a' (97), index 1 gives
  // 104 and index 36 gives 98, as 252 % 251 is 1.
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + i * 7 % 251);
  return s;
}

// The progress is kept beside the result because the job list ends with the helper.
struct Outcome {
  base::Result<void, ModelError> result;
  float progress = 0;
};

// Runs download_model on a job of its own, as the application does. `while_running` gets the
// job list and the job's number before the result is awaited.
Outcome download(const fs::path& root, const std::string& base_url, const Model& model,
                 const std::vector<Model>& models, const DownloadClient& client,
                 const std::function<void(const jobs::Jobs&, std::uint64_t)>& while_running = {}) {
  jobs::Jobs list = jobs::new_jobs();
  auto started = jobs::start_job(
      list, "download", [&](const std::shared_ptr<jobs::Job>& job, const jobs::ChangeSender& tx) {
        return download_model(root, base_url, model, models, client, *job, tx);
      });
  // A failed ASSERT inside this callback leaves only the callback, so the result below is still
  // awaited.
  if (while_running) while_running(list, started.job->id());
  auto result = jobs::job_result(started.result);
  EXPECT_TRUE(result.has_value());
  // A job that ended without a result becomes an Io error, so that the caller still has an Outcome
  // to look at.
  return {result ? *result : base::fail(ModelError::io("no result")),
          jobs::job_progress(*started.job)};
}

// The second argument permits plain HTTP to this machine, which the loopback server needs.
const DownloadClient kLocal = new_download_client("zv-tests/1", true);

std::set<std::string> partial_names(const fs::path& root) {
  // A missing folder counts as an empty one: a download that failed early may not have made it.
  if (!fs::exists(root / kPartialFolder)) return {};
  return list_names(root / kPartialFolder);
}

TEST(DownloadClient, OfferedAddresses) {
  const DownloadClient https_only = new_download_client("zv-tests/1", false);
  // The two flags are the expected answers of a client that permits local plain HTTP and of one
  // that does not.
  struct Case {
    const char* address;
    bool with_local;
    bool without_local;
  };
  const Case cases[] = {
      {"https://models.example/a/1/f", true, true},
      {"https://", false, false},
      {"https://x", true, true},
      {"HTTPS://models.example/a", false, false},
      {"http://127.0.0.1:8080/a", true, false},
      {"http://127.0.0.1/a", true, false},
      {"http://localhost:8080/a", true, false},
      {"http://localhost/a", false, false},
      {"http://127.0.0.10:8080/a", false, false},
      {"http://192.0.2.10:8080/a", false, false},
      {"http://models.example/a", false, false},
      // The prefix alone would pass these; the host they name is elsewhere.
      {"http://127.0.0.1:80@192.0.2.10/a", false, false},
      {"http://localhost:x@models.example/a", false, false},
      {"ftp://127.0.0.1:21/a", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(is_offered_address(kLocal, c.address), c.with_local);
    EXPECT_EQ(is_offered_address(https_only, c.address), c.without_local);
  }
}

TEST(Download, NeededModelFirstThenFilesMoveIntoPlace) {
  TempFolder root;
  LoopbackServer server;
  const std::string lib = bytes_of(150000, 'l');
  const std::string a = bytes_of(70000, 'a');
  const std::string b = bytes_of(1, 'b');
  // One file for each platform: the second must be neither requested nor installed here.
  const Model runtime = model_with(
      "rt", {file_for("lib.so", lib, "linux-x86_64"), file_for("lib.dll", "w", "windows-x86_64")});
  const Model people = model_with("people", {file_for("a.onnx", a), file_for("b.txt", b)}, "rt");
  // The needed model is listed last, so the request order checked below must come from the need
  // and not from this list.
  const std::vector<Model> models = {people, runtime};
  server.route(route_of(runtime, runtime.file[0]), {.body = lib});
  server.route(route_of(people, people.file[0]), {.body = a});
  server.route(route_of(people, people.file[1]), {.body = b});
  // A stale temporary file of an earlier attempt is replaced, not appended to.
  fs::create_directories(root.path() / kPartialFolder);
  // Leftover bytes at the start would change both length and digest, so appending to them could
  // not pass.
  write_text(partial_model_file(root.path(), people, people.file[0]), "stale bytes");

  const Outcome out = download(root.path(), server.base(), people, models, kLocal);
  ASSERT_TRUE(out.result) << out.result.error().message();
  // An exact comparison: a finished download has to report 1 itself, not a sum that comes close to
  // it.
  EXPECT_EQ(out.progress, 1.0f);
  // Comparing the whole list also shows that no file was asked for twice.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{route_of(runtime, runtime.file[0]),
                                                         route_of(people, people.file[0]),
                                                         route_of(people, people.file[1])}));
  EXPECT_EQ(read_text(installed_model_file(root.path(), runtime, runtime.file[0])), lib);
  EXPECT_EQ(read_text(installed_model_file(root.path(), people, people.file[0])), a);
  EXPECT_EQ(read_text(installed_model_file(root.path(), people, people.file[1])), b);
  EXPECT_FALSE(fs::exists(installed_model_file(root.path(), runtime, runtime.file[1])));
  EXPECT_TRUE(partial_names(root.path()).empty());

  // The downloads are in the verified set: a copy changed behind the program's back (same
  // length) is not hashed again in this run.
  write_text(installed_model_file(root.path(), people, people.file[0]), bytes_of(70000, 'z'));
  EXPECT_TRUE(verified_model_paths(root.path(), people));
}

TEST(Download, PresentFilesAreNotFetched) {
  TempFolder root;
  LoopbackServer server;
  const Model m = model_with("people", {file_for("a.onnx", "abc")});
  const fs::path installed = installed_model_file(root.path(), m, m.file[0]);
  fs::create_directories(installed.parent_path());
  // The manifest entry was made for "abc"; these three other bytes differ in digest and agree only
  // in length.
  write_text(installed, "xyz");  // the right length is all that counts here

  const Outcome out = download(root.path(), server.base(), m, {m}, kLocal);
  ASSERT_TRUE(out.result);
  EXPECT_EQ(out.progress, 1.0f);
  // No route is registered either, so a request would have been answered with 404 and failed the
  // download.
  EXPECT_TRUE(server.requests().empty());

  // Its one file is for another platform, which leaves nothing to fetch; the refusal has to come
  // before any request.
  const Model elsewhere = model_with("other", {file_for("a.dll", "abc", "windows-x86_64")});
  const Outcome refused = download(root.path(), server.base(), elsewhere, {elsewhere}, kLocal);
  ASSERT_FALSE(refused.result);
  EXPECT_EQ(refused.result.error(), ModelError::not_for_this_computer("other"));
  EXPECT_TRUE(server.requests().empty());
}

TEST(Download, ServerAnswer404KeepsNothing) {
  TempFolder root;
  LoopbackServer server;  // no routes: every path is answered with 404
  const Model m = model_with("people", {file_for("a.onnx", "abc")});

  const Outcome out = download(root.path(), server.base(), m, {m}, kLocal);
  ASSERT_FALSE(out.result);
  // The comparison covers kind and text, so the status number is part of what is promised.
  EXPECT_EQ(out.result.error(), ModelError::download("the server answered 404"));
  EXPECT_EQ(out.result.error().message(), "download: the server answered 404");
  EXPECT_TRUE(partial_names(root.path()).empty());
  EXPECT_FALSE(fs::exists(installed_model_file(root.path(), m, m.file[0])));
}

TEST(Download, DamagedBodiesLeaveNoFile) {
  const std::string good = bytes_of(100000, 'g');
  struct Case {
    const char* name;
    std::string body;
  };
  std::string other = good;
  // Flips one bit in the middle and keeps the length, so only the digest can tell this body from
  // the good one.
  other[50000] ^= 1;
  // Lengths of 100001, 99999 and 0 test the size, and the changed byte tests the digest; each case
  // must end in the same error.
  const Case cases[] = {
      {"one byte longer", good + "!"},
      {"one byte shorter", good.substr(0, good.size() - 1)},
      {"wrong digest", other},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that a file left by one case cannot influence the next.
    TempFolder root;
    LoopbackServer server;
    const Model m = model_with("people", {file_for("mask.onnx", good)});
    server.route(route_of(m, m.file[0]), {.body = c.body});

    const Outcome out = download(root.path(), server.base(), m, {m}, kLocal);
    ASSERT_FALSE(out.result);
    EXPECT_EQ(out.result.error(), ModelError::damaged("mask.onnx"));
    EXPECT_TRUE(partial_names(root.path()).empty());
    EXPECT_FALSE(fs::exists(installed_model_file(root.path(), m, m.file[0])));
  }
}

TEST(Download, CancellingDuringTheSecondFileKeepsTheFirst) {
  TempFolder root;
  LoopbackServer server;
  const std::string a = bytes_of(200000, 'a');
  const std::string b = bytes_of(300000, 'b');
  const Model m = model_with("people", {file_for("a.onnx", a), file_for("b.onnx", b)});
  server.route(route_of(m, m.file[0]), {.body = a});
  // The server sends 1000 bytes of this file and then holds back the rest, which gives the test a
  // fixed point to cancel at.
  server.route(route_of(m, m.file[1]), {.body = b, .stall_after = 1000});
  const fs::path partial_b = partial_model_file(root.path(), m, m.file[1]);

  float progress_at_cancel = 0;
  const Outcome out = download(root.path(), server.base(), m, {m}, kLocal,
                               [&](const jobs::Jobs& list, std::uint64_t id) {
                                 // Cancelled on every way out, so that a failed check cannot leave
                                 // the job waiting.
                                 struct CancelOnExit {
                                   const jobs::Jobs& list;
                                   std::uint64_t id;
                                   // Runs when the callback is left, after the progress has been
                                   // read on the normal way out.
                                   ~CancelOnExit() { jobs::cancel_job(list, id); }
                                 } cancel_on_exit{list, id};
                                 ASSERT_TRUE(server.wait_stalled());
                                 // Wait until the first 1000 bytes of the second file are on the
                                 // disk.
                                 const auto deadline = std::chrono::steady_clock::now() + 20s;
                                 std::error_code ec;
                                 // On an error file_size returns the largest value, which is not
                                 // below 1000, so ec is tested as well; it keeps the loop waiting
                                 // while the file does not exist yet.
                                 while (fs::file_size(partial_b, ec) < 1000 || ec) {
                                   // Ends the wait after 20 seconds if the bytes do not arrive.
                                   ASSERT_LT(std::chrono::steady_clock::now(), deadline);
                                   std::this_thread::sleep_for(1ms);
                                 }
                                 progress_at_cancel = jobs::job_snapshots(list).at(0).progress;
                                 // Cancelled on leaving; the server keeps the rest back, so the
                                 // download notices while it waits for more.
                               });
  // Called after the download has returned, so the held-back bytes cannot complete the file before
  // the cancellation is noticed.
  server.release();
  ASSERT_FALSE(out.result);
  EXPECT_EQ(out.result.error(), ModelError::cancelled());
  // 200000 bytes of the first file and 1000 of the second out of 500000 give 0.402; the tolerance
  // of 0.01 equals 5000 bytes.
  EXPECT_NEAR(progress_at_cancel, 201000.0 / 500000.0, 0.01);
  // A file that was already moved into place survives the cancellation of a later one.
  EXPECT_EQ(read_text(installed_model_file(root.path(), m, m.file[0])), a);
  EXPECT_FALSE(fs::exists(installed_model_file(root.path(), m, m.file[1])));
  EXPECT_TRUE(partial_names(root.path()).empty());
}

// Every file call of a download failed in turn: the answer is success or a file failure, no
// temporary file stays, and the final file is either absent or whole.
TEST(Download, FileFaultsNeverLeaveAPart) {
  LoopbackServer server;
  const std::string body = bytes_of(200000, 'f');
  const Model m = model_with("people", {file_for("a.onnx", body)});
  server.route(route_of(m, m.file[0]), {.body = body});
  base::testing::FaultFileOps faults;
  base::ScopedFileOps use(faults);
  int failed = 0;
  // Round n makes the n-th file call fail. The loop ends with the first round in which the fault
  // did not fire, as the download then made fewer than n calls.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    TempFolder root;
    // Armed after the folder is made, so that the count starts with the download's own calls.
    faults.arm(base::testing::FileCall::Any, n, EIO);
    const Outcome out = download(root.path(), server.base(), m, {m}, kLocal);
    // Disarmed before the checks, so that their file access cannot use up the fault.
    const bool fired = faults.disarm();
    if (!out.result) {
      ++failed;
      const ModelError& e = out.result.error();
      // A file failure may come as Io or as a Download error whose text starts with "file: ";
      // other kinds would hide the real cause.
      const bool file_failure =
          e.kind == ModelError::Kind::Io ||
          (e.kind == ModelError::Kind::Download && e.text.starts_with("file: "));
      EXPECT_TRUE(file_failure) << e.diagnostic() << " after " << faults.fired_call();
    }
    EXPECT_TRUE(partial_names(root.path()).empty());
    const fs::path installed = installed_model_file(root.path(), m, m.file[0]);
    // A file in its final place has to be complete even when the run reported a failure; without a
    // file the run must not have reported success.
    if (fs::exists(installed)) {
      EXPECT_EQ(read_text(installed), body);
    } else {
      EXPECT_FALSE(out.result);
    }
    if (!fired) break;
    // Stops the test if the fault keeps firing round after round.
    ASSERT_LT(n, 200);
  }
  // Open, writes, flush, folders, rename, folder flush: each one's failure is an answer.
  EXPECT_GE(failed, 8);
}

TEST(Download, PlainHttpOnlyToThisMachine) {
  LoopbackServer server;
  const Model m = model_with("people", {file_for("a.onnx", "abc")});
  server.route(route_of(m, m.file[0]), {.body = "abc"});
  const std::string port = std::to_string(server.port());
  struct Case {
    std::string base;
    bool allow_local;
  };
  // None of these may reach any server: the TEST-NET address 192.0.2.10 is never routed, and
  // the refusal comes before any connection.
  const Case refused[] = {
      {"http://192.0.2.10:" + port, true},
      {"http://127.0.0.1:" + port + "@192.0.2.10:" + port, true},
      {"http://localhost", true},
      {server.base(), false},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.base);
    TempFolder root;
    const Outcome out =
        download(root.path(), c.base, m, {m}, new_download_client("zv-tests/1", c.allow_local));
    ASSERT_FALSE(out.result);
    // The exact text separates this refusal from a connection that was tried and failed.
    EXPECT_EQ(out.result.error(), ModelError::download("an update file is not offered over HTTPS"));
    EXPECT_FALSE(fs::exists(installed_model_file(root.path(), m, m.file[0])));
  }
  // Counted after all the rows, so one request from any of them would show here.
  EXPECT_TRUE(server.requests().empty());

  TempFolder root;
  // The positive case: the same server is accepted by name once a port is given.
  const Outcome by_name = download(root.path(), "http://localhost:" + port, m, {m}, kLocal);
  ASSERT_TRUE(by_name.result) << by_name.result.error().message();
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(Download, RedirectToPlainHttpIsNotFollowed) {
  TempFolder root;
  LoopbackServer server;
  const Model m = model_with("people", {file_for("a.onnx", "abc")});
  server.route(route_of(m, m.file[0]),
               {.status = 302, .headers = "Location: " + server.base() + "/elsewhere\r\n"});
  // Serves the very bytes the model expects, so following the redirect would end in success and be
  // noticed.
  server.route("/elsewhere", {.body = "abc"});

  const Outcome out = download(root.path(), server.base(), m, {m}, kLocal);
  ASSERT_FALSE(out.result);
  EXPECT_EQ(out.result.error().kind, ModelError::Kind::Download);
  EXPECT_TRUE(out.result.error().text.starts_with("network: ")) << out.result.error().text;
  // The first address was asked for and the second was not, although kLocal could have fetched
  // that one directly.
  EXPECT_EQ(server.requests(), std::vector<std::string>{route_of(m, m.file[0])});
  EXPECT_TRUE(partial_names(root.path()).empty());
}

TEST(Download, CertificateIsVerified) {
  ZV_REQUIRE_TOOLS(fs::exists("/usr/bin/openssl"), "openssl is not installed");
  TempFolder root;
  doc::testing::TlsServer server(root.path());
  // Port 0 would mean there is no server to connect to, and the download would then fail for
  // another reason.
  ASSERT_NE(server.port(), 0);
  const Model m = model_with("people", {file_for("a.onnx", "x")});

  // Served over HTTPS on this machine, by a certificate nobody vouches for.
  const Outcome out = download(root.path(), "https://127.0.0.1:" + std::to_string(server.port()), m,
                               {m}, new_download_client("zv-tests/1", false));
  ASSERT_FALSE(out.result);
  EXPECT_EQ(out.result.error().kind, ModelError::Kind::Download);
  EXPECT_TRUE(out.result.error().text.starts_with("network: ")) << out.result.error().text;
  // A refused connection would be a network failure too; the word shows that the certificate was
  // the cause.
  EXPECT_NE(out.result.error().text.find("certificate"), std::string::npos)
      << out.result.error().text;
  EXPECT_FALSE(fs::exists(installed_model_file(root.path(), m, m.file[0])));
}

// The runtime entry of the built-in manifest, served from this machine: the real library
// arrives, is entered as verified, and the runtime loads from the downloaded file.
TEST(Download, BuiltInRuntimeFileArrivesAndLoads) {
  const auto unpacked = doc::testing::ort_library();
  if (!unpacked) {
    ZV_REQUIRE_TOOLS(false,
                     "the ONNX Runtime library is not unpacked (scripts/install-deps.sh does it)");
  }
  const auto& models = model_manifest().model;
  // Found by kind, so the test does not depend on the entry's name or version.
  const auto runtime = std::find_if(models.begin(), models.end(),
                                    [](const Model& m) { return m.kind == ModelKind::Runtime; });
  ASSERT_NE(runtime, models.end());
  const auto files = model_files_for_platform(*runtime);
  // The route below covers one file, so a second one for this platform would be answered with 404.
  ASSERT_EQ(files.size(), 1u);
  TempFolder root;
  LoopbackServer server;
  // The body comes from the unpacked library on disk; it has to match the length and digest in the
  // manifest for the download to succeed.
  server.route(route_of(*runtime, *files[0]), {.file = *unpacked});

  const Outcome out = download(root.path(), server.base(), *runtime, models, kLocal);
  ASSERT_TRUE(out.result) << out.result.error().message();
  // Gives the installed path that is handed to the loader next.
  auto paths = verified_model_paths(root.path(), *runtime);
  ASSERT_TRUE(paths);
  ASSERT_EQ(paths->size(), 1u);

  // The runtime now comes from the downloaded copy; a model file that is not there is then the
  // runtime's own complaint, not a missing runtime.
  auto session = load_model_session(root / "missing.onnx", paths->front(), kPeopleMaskSpec);
  ASSERT_FALSE(session);
  // Model, not Unavailable, shows that loading the runtime and making its environment succeeded
  // and that only opening the model failed.
  EXPECT_EQ(session.error().kind, ModelError::Kind::Model) << session.error().message();
  EXPECT_NE(session.error().text.find("missing.onnx"), std::string::npos);
}

}  // namespace
}  // namespace doc::models
