// The local models in the application, used as the settings window and the mask panel use them:
// downloads against a loopback server (progress, failures, cancelling, waiters), the download
// question through the test platform's prompts, the damaged-model notice and the model links.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log_sink.h"
#include "doc/tests/loopback_server.h"
#include "gui/div.h"
#include "shell/core/ml/models.h"
#include "shell/core/tests/ml_fixture.h"
#include "shell/ui/ml/downloads.h"
#include "shell/ui/ml/models.h"
#include "ui/components/toast.h"
#include "ui/tests/kit_fixture.h"
#include "ui/texts/texts.h"

namespace shell::ml {
namespace {

namespace fs = std::filesystem;
using State = ModelDownloadState;
using ui::components::toast::ToastState;

// What the callbacks of one model's waiters were called with, in order.
using Answers = std::shared_ptr<std::vector<bool>>;

// The returned callback shares ownership of the list, so it can still be called after the test's
// own pointer has gone. Repeated calls append, which lets a test see a waiter called twice as well
// as one not called at all.
ModelCallback record_into(const Answers& answers) {
  return [answers](bool ready, gui::Window&, gui::App&) { answers->push_back(ready); };
}

class ModelDownloadsTest : public shell::testing::ModelHome {
 protected:
  // Points the manifest at the loopback server and gives four models a route with their own bytes,
  // so a test calls serve again only for a model whose answer it wants to change. The window is
  // opened in the body because that needs kit_ to be complete.
  ModelDownloadsTest() {
    models_.manifest.base_url = server_.base();
    for (const char* id : {"runtime", "people", "subject", "speech-base"}) serve(id);
    window_.emplace(kit_.open({400, 300}, [](gui::Window&, gui::App&) {
      return gui::AnyElement(gui::div().size_full());
    }));
  }
  ~ModelDownloadsTest() override {
    // Whatever a test left stalled ends before its folders go.
    server_.release();
    (void)kit_.cx.run_until([&] { return !downloading_any(); }, std::chrono::seconds(20));
    // The language is shared by the whole process, so a test that switched it would otherwise
    // change the texts the next test reads.
    ui::texts::set_current_language(0);
  }

  gui::App& app() { return kit_.cx.app(); }
  // Sets what the server answers for a model. A route with status 200 and an empty body gets the
  // bytes of the model's first file, so {.stall_after = 1000} still delivers the right content,
  // while a 404 or a body given by the test is used as it is.
  void serve(std::string_view id, doc::testing::Route route = {}) {
    if (route.body.empty() && route.status == 200)
      route.body = models_.bytes[models_.model(id).file.front().name];
    server_.route(models_.route(id), std::move(route));
  }
  bool run_until(const std::function<bool()>& done) {
    return kit_.cx.run_until(done, std::chrono::seconds(20));
  }
  const ModelDownloads& downloads() { return ml_global(app()); }
  // Returns no value when the model has no entry, which is the normal case before a download and
  // after one that succeeded or was cancelled. A failed one keeps its entry.
  std::optional<State> state(const std::string& id) {
    const auto& states = downloads().states;
    const auto found = states.find(id);
    if (found == states.end()) return std::nullopt;
    return found->second;
  }
  // A state that has not been made yet counts as nothing running, so the destructor can ask this
  // in a test that started no download.
  bool downloading_any() {
    const ModelDownloads* d = app().try_global<ModelDownloads>();
    return d != nullptr && !d->cancels.empty();
  }
  // Runs until the download has ended (its cancel action is gone).
  bool finish(const std::string& id) {
    // Returns true at once when there is no cancel action, so call it after the start; false means
    // that the 20 seconds ran out. It tells that the download ended, not how.
    return run_until([&] { return !downloads().cancels.contains(id); });
  }
  // No value stands both for a toast state that was never made and for one that shows nothing at
  // the moment.
  std::optional<ui::components::toast::Toast> toast() {
    const ToastState* s = app().try_global<ToastState>();
    if (s == nullptr) return std::nullopt;
    return s->current;
  }
  std::vector<doc::jobs::JobSnapshot> jobs() {
    return downloads().jobs ? doc::jobs::job_snapshots(*downloads().jobs)
                            : std::vector<doc::jobs::JobSnapshot>{};
  }
  gui::AnyWindowHandle window() { return window_->handle(); }
  std::deque<gui::TestWindowState::PendingPrompt>& prompts() { return window_->state().prompts; }
  // The answer is an index into the prompt's buttons: 0 is the download, 1 the refusal. Settling
  // at the end lets the answer reach the code that asked before the test looks at the result. A
  // failed ASSERT here leaves only this helper, not the test that called it.
  void answer_prompt(std::size_t answer) {
    ASSERT_FALSE(prompts().empty());
    prompts().front().answer.send(answer);
    prompts().pop_front();
    kit_.settle();
  }

  // Members are destroyed in reverse order, so the window goes first, then the server, and the kit
  // that runs the application last.
  ui_test::Kit kit_;
  doc::testing::LoopbackServer server_;
  std::optional<ui_test::Window> window_;
};

TEST_F(ModelDownloadsTest, TheGlobalIsMadeEmptyOnceAndTheListFollowsRegistration) {
  int told = 0;
  const gui::Subscription watching =
      app().observe_global<ModelDownloads>([&](gui::App&) { ++told; });
  const ModelDownloads* seen[2] = {};
  // Both accessors run inside one update, because observers are told only when it ends: told is
  // still 0 in here, and the two addresses can be compared before anyone reacts.
  app().update([&](gui::App& a) {
    seen[0] = &model_downloads_global(a);
    seen[1] = &ml_global(a);
    EXPECT_EQ(told, 0);
  });
  // One state, made empty; its observers hear of the change when the update ends.
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_GE(told, 1);
  EXPECT_TRUE(seen[0]->app_models.empty() && seen[0]->states.empty() && !seen[0]->jobs);
  // The second "subject" adds nothing and keeps its first place. "unknown" is stored all the same;
  // it drops out later, when the list is matched with the manifest.
  for (const char* id : {"subject", "people", "subject", "unknown"}) register_app_model(app(), id);
  EXPECT_EQ(downloads().app_models, (std::vector<std::string>{"subject", "people", "unknown"}));
  std::vector<std::string> shown;
  for (const doc::models::Model* m : models_with_dependencies(app())) shown.push_back(m->id);
  // The runtime follows the model that needs it; the unknown id is skipped.
  EXPECT_EQ(shown, (std::vector<std::string>{"subject", "people", "runtime"}));
}

TEST_F(ModelDownloadsTest, TwoDownloadsShowTheirOwnProgressAndEndReady) {
  serve("subject", {.stall_after = 100'000});      // a quarter of 400,000 bytes
  serve("speech-base", {.stall_after = 200'000});  // half
  start_model_download("subject", app());
  start_model_download("speech-base", app());
  // The state is set by the start call itself, before any byte arrives, so the interface can show
  // the download at once.
  EXPECT_EQ(state("subject"), State::downloading(0));
  // Both listeners hear both jobs' numbers; each copies its own job's progress.
  ASSERT_TRUE(run_until([&] {
    // The stalls fix the numbers: 100,000 of 400,000 bytes is 0.25 and 200,000 is 0.5. Both have
    // exact binary values, so the states can be compared with ==.
    return state("subject") == State::downloading(0.25f) &&
           state("speech-base") == State::downloading(0.5f);
  }));
  start_model_download("subject", app());  // already downloading: ignored
  ASSERT_EQ(jobs().size(), 2u);
  EXPECT_EQ(jobs()[0].name, "download subject");
  EXPECT_EQ(jobs()[1].name, "download speech-base");

  server_.release();
  ASSERT_TRUE(finish("subject") && finish("speech-base"));
  // Success leaves no state behind; whether a model can be used is asked with is_model_ready. The
  // ended jobs do stay in the job list.
  EXPECT_TRUE(downloads().states.empty());
  EXPECT_EQ(jobs().size(), 2u);
  EXPECT_TRUE(is_model_ready("subject") && is_model_ready("speech-base"));
  ASSERT_TRUE(toast());
  EXPECT_FALSE(toast()->sticky);
  // Either download may end last, and its toast takes the place of the other one, so both messages
  // are accepted.
  EXPECT_TRUE(toast()->message.str() == "Subject finder is ready." ||
              toast()->message.str() == "Quick speech model is ready.")
      << toast()->message.str();
  for (const std::string& head : server_.request_heads()) {
    // The line breaks on both sides make the search match one whole header line and not a part of
    // a longer one.
    EXPECT_NE(head.find("\r\nUser-Agent: zorv-photo/1.2.1 models\r\n"), std::string::npos) << head;
  }
}

TEST_F(ModelDownloadsTest, PeopleComesWithTheRuntimeAndItsWaitersAreCalledInTheirWindows) {
  const Answers here = std::make_shared<std::vector<bool>>();
  const Answers closed = std::make_shared<std::vector<bool>>();
  auto other =
      kit_.open({200, 100}, [](gui::Window&, gui::App&) { return gui::AnyElement(gui::div()); });
  // Both waiters are added before the start, and the second one's window is closed before it too,
  // so the download ends with one waiter whose window is gone.
  add_model_waiter(app(), "people", window(), record_into(here));
  add_model_waiter(app(), "people", other.handle(), record_into(closed));
  (void)other.update(
      [](gui_test::TreeView&, gui::Window& w, gui::Context<gui_test::TreeView>&) { w.close(); });
  kit_.settle();

  start_model_download("people", app());
  ASSERT_TRUE(finish("people"));
  // The order matters: the runtime is fetched before the model that depends on it.
  EXPECT_EQ(server_.requests(),
            (std::vector<std::string>{models_.route("runtime"), models_.route("people")}));
  EXPECT_EQ(toast()->message.str(), "People finder is ready.");
  // Two files were loaded, but the waiter hears one answer, after the model it asked for. The
  // waiter in the closed window is dropped without a call.
  EXPECT_EQ(*here, std::vector<bool>{true});
  EXPECT_TRUE(closed->empty());
  EXPECT_FALSE(downloads().waiters.contains("people"));
  EXPECT_TRUE(is_model_ready("people"));
}

TEST_F(ModelDownloadsTest, AFailureIsStickyAndAStartAfterItRunsTheNextJob) {
  ui::texts::set_current_language(1);
  serve("subject", {.status = 404, .body = "gone"});
  const Answers answers = std::make_shared<std::vector<bool>>();
  add_model_waiter(app(), "subject", window(), record_into(answers));
  start_model_download("subject", app());
  ASSERT_TRUE(finish("subject"));
  // The state keeps the English text; the toast is in the interface's language.
  EXPECT_EQ(state("subject"), State::failed("download: the server answered 404"));
  // Only the sentence around the error is translated; the error itself is inserted as the state
  // keeps it.
  EXPECT_EQ(toast()->message.str(),
            "Der Download wurde nicht fertig: download: the server answered 404");
  EXPECT_TRUE(toast()->sticky);
  EXPECT_EQ(*answers, std::vector<bool>{false});
  ASSERT_EQ(jobs().size(), 1u);
  EXPECT_EQ(jobs()[0].status, doc::jobs::JobStatus::failed("download: the server answered 404"));

  // Serving without a route puts the right bytes back, so the second attempt can succeed.
  serve("subject");
  start_model_download("subject", app());
  // The new start replaces the failed state at once. The failed job stays first in the list, and
  // the new one gets the next id.
  EXPECT_EQ(state("subject"), State::downloading(0));
  ASSERT_EQ(jobs().size(), 2u);
  EXPECT_EQ(jobs()[1].id, jobs()[0].id + 1);
  ASSERT_TRUE(finish("subject"));
  EXPECT_EQ(state("subject"), std::nullopt);
  EXPECT_EQ(toast()->message.str(), "Motiverkennung ist bereit.");
}

TEST_F(ModelDownloadsTest, AChecksumFailureShowsTheDamagedFileToast) {
  // The body has the length of the real file, 400,000 bytes, so its size gives nothing away and
  // only the checksum can tell the difference.
  serve("subject", {.body = std::string(400'000, 'x')});
  start_model_download("subject", app());
  ASSERT_TRUE(finish("subject"));
  EXPECT_EQ(state("subject"),
            State::failed("the model file subject.onnx does not match its checksum"));
  // The toast has its own wording for this failure, while the state keeps the text that names the
  // file.
  EXPECT_EQ(toast()->message.str(), "The file arrived damaged and was thrown away. Try again.");
  EXPECT_TRUE(toast()->sticky);
  EXPECT_FALSE(fs::exists(models_.file_path(folder(), "subject")));
}

TEST_F(ModelDownloadsTest, ACancelledDownloadEndsWithoutAToast) {
  cancel_model_download("subject", app());  // nothing runs: nothing happens
  serve("subject", {.stall_after = 1000});
  const Answers answers = std::make_shared<std::vector<bool>>();
  add_model_waiter(app(), "subject", window(), record_into(answers));
  // Cancelled in the same update as the start: the body finds the flag set at once, or the
  // download finds it before its first block.
  start_model_download("subject", app());
  cancel_model_download("subject", app());
  ASSERT_TRUE(finish("subject"));
  // Unlike a failure, a cancel leaves neither a state nor a toast. The waiters still hear false,
  // so nobody is left waiting.
  EXPECT_EQ(state("subject"), std::nullopt);
  EXPECT_EQ(toast(), std::nullopt);
  EXPECT_EQ(*answers, std::vector<bool>{false});
  EXPECT_EQ(jobs().back().status, doc::jobs::JobStatus::cancelled());

  // Cancelled while the body waits in the middle of the file.
  serve("subject", {.stall_after = 100'000});
  start_model_download("subject", app());
  // Waiting for 0.25 makes sure that a quarter of the file has arrived before the cancel. The
  // check at the end then shows that this part is not left under the model's name.
  ASSERT_TRUE(run_until([&] { return state("subject") == State::downloading(0.25f); }));
  cancel_model_download("subject", app());
  ASSERT_TRUE(finish("subject"));
  EXPECT_EQ(state("subject"), std::nullopt);
  EXPECT_EQ(toast(), std::nullopt);
  EXPECT_EQ(jobs().back().status, doc::jobs::JobStatus::cancelled());
  EXPECT_FALSE(fs::exists(models_.file_path(folder(), "subject")));
}

TEST_F(ModelDownloadsTest, UnknownModelsStartNothingAndDeletingTouchesOneModel) {
  start_model_download("unknown", app());
  EXPECT_TRUE(downloads().states.empty());
  // An unknown id is turned away before the job list is even made.
  EXPECT_FALSE(downloads().jobs);

  for (const char* id : {"runtime", "people"}) models_.install(folder(), id);
  const std::uint64_t frames = window_->frame_count();
  delete_model("people", app());
  delete_model("unknown", app());
  kit_.settle();
  EXPECT_FALSE(fs::exists(folder() / "people-model"));
  // Deleting "people" leaves the runtime it depends on in place, as other models may need it.
  EXPECT_TRUE(is_model_ready("runtime"));
  // The window must draw again after a deletion, since what it shows may depend on which models
  // are there.
  EXPECT_GT(window_->frame_count(), frames);

  // A removal that fails is logged and shown to nobody.
  std::vector<std::string> logged;
  // The sink holds a reference to the local list, so it has to be taken out again before the test
  // returns.
  base::set_log_sink([&](std::string_view target, std::string_view message) {
    logged.push_back(std::string(target) + " " + std::string(message));
  });
  fs::remove_all(folder());
  // A plain file where the folder should be makes the removal fail for any user, which missing
  // write permission would not do for root. The temporary stream closes at the end of this
  // statement, so the file is there before the deletion starts.
  std::ofstream(folder()) << "not a folder";
  delete_model("people", app());
  base::set_log_sink({});
  EXPECT_EQ(logged, std::vector<std::string>{
                        "shell::ml a model could not be deleted: file: Not a directory"});
  EXPECT_EQ(toast(), std::nullopt);
}

TEST_F(ModelDownloadsTest, TheQuestionAsksOnceAndItsAnswerReachesEveryWaiter) {
  const Answers first = std::make_shared<std::vector<bool>>();
  const Answers second = std::make_shared<std::vector<bool>>();
  ask_model_download("subject", app(), record_into(first));
  kit_.settle();
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_EQ(prompts().front().level, gui::PromptLevel::Info);
  EXPECT_EQ(prompts().front().message, "Download the subject finder?");
  EXPECT_EQ(prompts().front().detail,
            "1 MB, once. It then works offline on this computer, and nothing you open leaves it.");
  EXPECT_EQ(prompts().front().answers, (std::vector<std::string>{"Download", "Cancel"}));
  ask_model_download("subject", app(), record_into(second));
  kit_.settle();
  EXPECT_EQ(prompts().size(), 1u);
  // The second question opens no second prompt; its callback joins the waiters of the one already
  // open.
  EXPECT_EQ(downloads().waiters.at("subject").size(), 2u);

  answer_prompt(1);  // Cancel
  EXPECT_EQ(*first, std::vector<bool>{false});
  EXPECT_EQ(*second, std::vector<bool>{false});
  // The mark that a question is open has to go with the answer, or the question further down would
  // open no prompt.
  EXPECT_TRUE(downloads().asking.empty());
  EXPECT_FALSE(downloads().jobs);

  ask_model_download("subject", app(), record_into(first));
  kit_.settle();
  answer_prompt(0);  // Download
  EXPECT_EQ(state("subject"), State::downloading(0));
  // A question asked while the model downloads only waits for it.
  ask_model_download("subject", app(), record_into(second));
  kit_.settle();
  EXPECT_TRUE(prompts().empty());
  ASSERT_TRUE(finish("subject"));
  // The false comes from the first round and the true from the download. The second waiter gets
  // the same pair although its later question showed no prompt.
  EXPECT_EQ(*first, (std::vector<bool>{false, true}));
  EXPECT_EQ(*second, (std::vector<bool>{false, true}));

  // A ready model, or one the manifest does not list, asks nothing and drops the callback.
  ask_model_download("subject", app(), record_into(first));
  ask_model_download("unknown", app(), record_into(first));
  kit_.settle();
  EXPECT_TRUE(prompts().empty());
  // Still two answers from before: the last two callbacks were dropped without being called.
  EXPECT_EQ(first->size(), 2u);
  EXPECT_FALSE(downloads().waiters.contains("subject"));
}

TEST_F(ModelDownloadsTest, TheQuestionSpeaksTheInterfacesLanguageAndADismissalDeclines) {
  ui::texts::set_current_language(1);
  const Answers answers = std::make_shared<std::vector<bool>>();
  window_->set_active(false);  // no active window: the first open one asks
  ask_model_download("people", app(), record_into(answers));
  kit_.settle();
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_EQ(prompts().front().message, "Die Personenerkennung laden?");
  EXPECT_EQ(prompts().front().detail,
            "1 MB, einmalig. Danach läuft es offline auf diesem Computer, und nichts, was Sie "
            "öffnen, verlässt ihn.");
  EXPECT_EQ(prompts().front().answers, (std::vector<std::string>{"Laden", "Abbrechen"}));
  // Removing the prompt destroys its answer channel with nothing sent, and the asking side takes
  // that as a refusal.
  prompts().pop_front();  // the box goes away unanswered
  kit_.settle();
  EXPECT_EQ(*answers, std::vector<bool>{false});
  EXPECT_TRUE(downloads().asking.empty());
}

TEST_F(ModelDownloadsTest, AnAcceptedQuestionWhoseDownloadCannotStartDeclines) {
  const Answers answers = std::make_shared<std::vector<bool>>();
  ask_model_download("subject", app(), record_into(answers));
  kit_.settle();
  // The model leaves the manifest while the question is open: "Download" starts nothing, and
  // the waiters hear so at once instead of waiting for a download that never comes.
  std::erase_if(models_.manifest.model,
                [](const doc::models::Model& m) { return m.id == "subject"; });
  answer_prompt(0);
  // Settling in answer_prompt is enough to deliver this; no download has to run or end first.
  EXPECT_EQ(*answers, std::vector<bool>{false});
  EXPECT_FALSE(downloads().waiters.contains("subject"));
  EXPECT_FALSE(downloads().jobs);
}

TEST_F(ModelDownloadsTest, ADamagedModelIsNoticedOnceAndAskedForAgain) {
  models_.install(folder(), "subject");
  // The failure is noted without an application or a window at hand. The notice is shown later,
  // when take_damaged_model_notice is called with the application.
  note_model_failure(doc::models::ModelError::damaged("subject.onnx"), models_.model("subject"),
                     folder(), "subject");
  EXPECT_TRUE(take_damaged_model_notice("subject", app()));
  ASSERT_TRUE(toast());
  EXPECT_EQ(toast()->message.str(),
            "A downloaded model was damaged on this computer and was removed. Download it again "
            "to use it.");
  EXPECT_TRUE(toast()->sticky);
  kit_.settle();
  ASSERT_EQ(prompts().size(), 1u);
  EXPECT_EQ(prompts().front().message, "Download the subject finder?");
  // Taking the notice used it up, so the second call reports nothing and the user is not told
  // twice.
  EXPECT_FALSE(take_damaged_model_notice("subject", app()));
  answer_prompt(1);
}

TEST_F(ModelDownloadsTest, OnlyHttpsAddressesWithAHostAreOpened) {
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"https://onnxruntime.ai", true},
      {"HTTPS://example.org/a?b=c#d", true},
      {"http://example.org", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://a b", false},
      {"https://a\nb", false},
      {"--help https://a", false},
      {"javascript:alert(1)", false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(open_model_link(c.address, app()), c.opened) << c.address;
    if (c.opened) expected.emplace_back(c.address);
  }
  // The whole list is compared, so a refused address that still reached the platform would show.
  // Accepted ones arrive as written, with the capital letters of the scheme kept.
  EXPECT_EQ(kit_.cx.platform().opened_urls(), expected);
}

}  // namespace
}  // namespace shell::ml
