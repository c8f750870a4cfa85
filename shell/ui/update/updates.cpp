#include "shell/ui/update/updates.h"

#include <chrono>
#include <utility>

#include "base/log_sink.h"
#include "gui/window.h"
#include "shell/core/app.h"
#include "shell/core/update/stamp.h"
#include "shell/ui/preferences.h"
#include "ui/components/toast.h"
#include "ui/texts/texts.h"

namespace shell::update {

namespace {

constexpr std::string_view kLogTarget = "shell::update";

std::int64_t seconds_since_1970(gui::WallTime t) {
  return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string offer_title(const UpdateOffer& offer) {
  return base::fill_placeholders(
      ui::texts::shell_texts().update_available,
      {{"app", std::string(app().name)}, {"version", version_text(offer.version)}});
}

// What a manual check answers: the newest-version note, the failure note, or the offer.
void update_result_notice(gui::Window& window, gui::App& app_handle, const FetchOutcome& outcome) {
  const ui::texts::ShellTexts& texts = ui::texts::shell_texts();
  if (!outcome) {
    update_prompt(window, app_handle, std::string(texts.check_failed_title),
                  std::string(texts.check_failed_note));
  } else if (!outcome->has_value()) {
    update_prompt(
        window, app_handle,
        base::fill_placeholders(texts.up_to_date_title, {{"app", std::string(app().name)}}),
        base::fill_placeholders(texts.up_to_date_note, {{"version", std::string(kVersionText)}}));
  } else {
    update_prompt(window, app_handle, offer_title(**outcome), (*outcome)->notes);
  }
}

}  // namespace

gui::Entity<Updates> arm_update_check(gui::App& app_handle, ConfigProvider config) {
  const bool configured = config && config().has_value();
  if (configured) app_handle.background_executor().spawn([] { clean_update_leftovers(); }).detach();
  gui::Entity<Updates> entity = app_handle.new_entity<Updates>([&](gui::Context<Updates>&) {
    Updates updates;
    updates.config = std::move(config);
    return updates;
  });
  if (configured) {
    auto loop = app_handle.spawn([weak = entity.downgrade()](gui::AsyncApp async) {
      return auto_update_loop(weak, std::move(async));
    });
    entity.update(app_handle, [&](Updates& updates, gui::Context<Updates>&) {
      updates.loop_task = std::move(loop);
    });
  }
  app_handle.set_global(UpdatesGlobal{entity.downgrade()});
  return entity;
}

void start_check(Updates& updates, gui::Context<Updates>& cx, bool manual) {
  std::optional<UpdateConfig> config = updates.config ? updates.config() : std::nullopt;
  if (!config) return;
  updates.state = UpdateState::checking();
  cx.notify();
  auto fetch = cx.background_executor().spawn(
      [config = std::move(*config)]() mutable { return fetch_update_manifest(std::move(config)); });
  // Replacing the stored task drops the previous check: its outcome is never applied.
  updates.check_task = cx.spawn([manual, fetch = std::move(fetch)](gui::WeakEntity<Updates> weak,
                                                                   gui::AsyncApp async) mutable {
    return update_check_task(weak, std::move(async), manual, std::move(fetch));
  });
}

gui::Task<void> update_check_task(gui::WeakEntity<Updates> entity, gui::AsyncApp app_async,
                                  bool manual, gui::Task<FetchOutcome> fetch) {
  FetchOutcome outcome = co_await std::move(fetch);
  if (outcome) {
    // Only a fetch that got an answer moves the stamp; a stamp that cannot be written is
    // tried again by the next successful check.
    const auto now = app_async.update([](gui::App& a) { return seconds_since_1970(a.wall_now()); });
    if (now) {
      if (auto path = stamp_path()) (void)write_stamp(*path, *now);
    }
  } else {
    base::log_warning(kLogTarget, "update check failed: " + outcome.error().message());
  }
  (void)app_async.update([&](gui::App& a) {
    (void)entity.update(a, [&](Updates& updates, gui::Context<Updates>& cx) {
      apply_check_outcome(updates, cx, std::move(outcome), manual);
    });
  });
}

void apply_check_outcome(Updates& updates, gui::Context<Updates>& cx, FetchOutcome outcome,
                         bool manual) {
  const bool offered = outcome && outcome->has_value();
  updates.state = offered ? UpdateState::available(**outcome) : UpdateState::idle();
  cx.notify();
  // A manual request that arrived while this check ran is answered by it as well.
  const std::optional<gui::AnyWindowHandle> window = std::exchange(updates.answer_window, {});
  if (manual || window) {
    if (!window) return;
    cx.defer([window = *window, outcome = std::move(outcome)](gui::App& a) {
      // A window closed meanwhile gets no prompt.
      (void)window.update(
          a, [&](gui::Window& w, gui::App& wa) { update_result_notice(w, wa, outcome); });
    });
    return;
  }
  // An automatic check tells of each new version once per run.
  if (offered && updates.announced.insert((*outcome)->version).second) {
    ui::components::toast::show_toast({offer_title(**outcome), std::nullopt, false}, cx);
  }
}

gui::Task<void> auto_update_loop(gui::WeakEntity<Updates> entity, gui::AsyncApp app_async) {
  co_await app_async.background_executor().timer(kFirstPass);
  for (;;) {
    const auto go_on = app_async.update([&](gui::App& a) -> bool {
      if (!preferences(a)->shell_part().check_updates) return true;
      const auto path = stamp_path();
      const std::int64_t last_check = path ? read_stamp(*path) : 0;
      if (!check_due(last_check, seconds_since_1970(a.wall_now()))) return true;
      auto updates = entity.upgrade();
      if (!updates) return false;
      updates->update(a, [](Updates& u, gui::Context<Updates>& cx) {
        // A running check (a manual one above all) is left to answer.
        if (u.state.kind != UpdateState::Kind::Checking) start_check(u, cx, false);
      });
      return true;
    });
    if (!go_on || !*go_on) co_return;
    co_await app_async.background_executor().timer(kLoopPeriod);
  }
}

void check_for_updates_handler(gui::Window& window, gui::App& app_handle) {
  const UpdatesGlobal* global = app_handle.try_global<UpdatesGlobal>();
  if (global == nullptr) return;
  const auto entity = global->updates.upgrade();
  if (!entity) return;
  if (!entity->read(app_handle).configured()) {
    update_prompt(window, app_handle, std::string(ui::texts::shell_texts().updates_unavailable),
                  std::nullopt);
    return;
  }
  entity->update(app_handle, [&](Updates& updates, gui::Context<Updates>& cx) {
    manual_check_request(updates, cx, window.handle());
  });
}

void manual_check_request(Updates& updates, gui::Context<Updates>& cx,
                          gui::AnyWindowHandle window) {
  if (updates.state.kind != UpdateState::Kind::Checking) start_check(updates, cx, true);
  // The running check answers, also one that started automatically.
  if (updates.state.kind == UpdateState::Kind::Checking) updates.answer_window = window;
  cx.notify();
}

void update_prompt(gui::Window& window, gui::App& app_handle, const std::string& message,
                   const std::optional<std::string>& detail) {
  auto answer = window.prompt(gui::PromptLevel::Info, message, detail.value_or(std::string()),
                              {std::string(ui::texts::shell_texts().ui.ok)});
  app_handle
      .spawn([answer = std::move(answer)](gui::AsyncApp) mutable -> gui::Task<void> {
        (void)co_await answer;
      })
      .detach();
}

}  // namespace shell::update
