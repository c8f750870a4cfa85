/*
 * Makes a photo's small JPEG from its file and settings, stores it under a key derived from those
 * settings, and runs the job that fills in missing ones. A backfill run opens the catalogue
 * through begin_job, prunes the remembered failures with still_failing, lets pending_rows pick a
 * batch without them, then loads, encodes and stores photo by photo. The settings text read with a
 * row travels with it to the final write, so a photo edited meanwhile does not keep an outdated
 * preview. The helpers begin_job, fail_job and end_job also serve the other job bodies.
 */
#include "library/jobs/previews.h"

#include <algorithm>
#include <utility>

#include "base/hash.h"
#include "catalog/dynamic_sql.h"
#include "catalog/previews.h"
#include "imageio/export_encoder.h"
#include "library/errors.h"
#include "render/output_pixels.h"
#include "render/pipeline.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace photo_app::library {

namespace {

// Statements over a list of ids take at most this many at a time.
constexpr std::size_t kIdChunk = 500;

// The remembered failures whose photo still waits with the same settings text; the others (the
// settings changed, a preview was made meanwhile, the photo went) are forgotten.
base::Result<FailedPreviews, catalog::CatalogError> still_failing(catalog::Catalog& catalog,
                                                                  const FailedPreviews& failed) {
  std::vector<std::int64_t> ids;
  ids.reserve(failed.size());
  for (const auto& [id, text] : failed) ids.push_back(id);
  // The map yields its ids in no set order; sorting makes the chunks the same for the same set of
  // ids.
  std::sort(ids.begin(), ids.end());
  FailedPreviews kept;
  std::vector<catalog::SqlValue> params;
  // 1,200 ids take three statements, of 500, 500 and 200. With no remembered failures the loop
  // does not run at all and the result is empty.
  for (std::size_t first = 0; first < ids.size(); first += kIdChunk) {
    const std::size_t n = std::min(kIdChunk, ids.size() - first);
    // The number of placeholders varies with the chunk, three ids giving "IN (?,?,?)", so the text
    // is built here and prepared outside the statement cache. The ids themselves are bound as
    // values.
    catalog::sql::SqlBuilder text(
        "SELECT id, settings FROM photos WHERE thumb = '' AND removed = 0 AND id IN (");
    params.clear();
    for (std::size_t i = 0; i < n; ++i) {
      text.append(i == 0 ? catalog::sql::Sql("?") : catalog::sql::Sql(",?"));
      params.emplace_back(ids[first + i]);
    }
    text.append(")");
    auto statement = catalog.connection().prepare_uncached(text);
    if (!statement) return base::fail(catalog::CatalogError(std::move(statement.error())));
    if (auto bound = catalog::bind_dynamic_params(*statement, params); !bound) {
      return base::fail(catalog::CatalogError(std::move(bound.error())));
    }
    for (;;) {
      auto row = statement->step();
      if (!row) return base::fail(catalog::CatalogError(std::move(row.error())));
      if (!*row) break;
      auto id = statement->column_int(0);
      auto settings = statement->column_text(1);
      if (!id) return base::fail(catalog::CatalogError(std::move(id.error())));
      if (!settings) return base::fail(catalog::CatalogError(std::move(settings.error())));
      // Only an exact match of the settings text keeps a failure. A photo edited since then drops
      // out of `kept`, and as pending_rows skips just what is kept, it can be tried again in this
      // same run.
      const auto remembered = failed.find(*id);
      if (remembered != failed.end() && remembered->second == *settings) {
        kept.emplace(*id, remembered->second);
      }
    }
  }
  return kept;
}

// The pending rows, newest first, leaving out the photos in `skip`. Without any to skip this is
// the catalogue's own pending query.
base::Result<std::vector<catalog::PendingThumb>, catalog::CatalogError> pending_rows(
    catalog::Catalog& catalog, const FailedPreviews& skip) {
  if (skip.empty()) return catalog::pending_thumbs(catalog, kBackfillBatch);
  catalog::sql::SqlBuilder text(
      "SELECT id, path, settings FROM photos WHERE thumb = '' AND removed = 0 AND id NOT IN (");
  std::vector<catalog::SqlValue> params;
  // Text and values grow in step because the placeholders bind by position: two skipped ids give
  // "NOT IN (?,?)", and the LIMIT's value has to be added after all the ids.
  for (const auto& [id, settings] : skip) {
    text.append(params.empty() ? catalog::sql::Sql("?") : catalog::sql::Sql(",?"));
    params.emplace_back(id);
  }
  text.append(") ORDER BY id DESC LIMIT ?");
  params.emplace_back(kBackfillBatch);
  auto statement = catalog.connection().prepare_uncached(text);
  if (!statement) return base::fail(catalog::CatalogError(std::move(statement.error())));
  if (auto bound = catalog::bind_dynamic_params(*statement, params); !bound) {
    return base::fail(catalog::CatalogError(std::move(bound.error())));
  }
  std::vector<catalog::PendingThumb> rows;
  for (;;) {
    auto row = statement->step();
    if (!row) return base::fail(catalog::CatalogError(std::move(row.error())));
    if (!*row) break;
    // A row that cannot be read fails the whole query instead of being left out of the batch.
    auto pending = catalog::next_pending_thumb_row(*statement);
    if (!pending) return base::fail(std::move(pending.error()));
    rows.push_back(std::move(*pending));
  }
  return rows;
}

}  // namespace

base::Result<imageio::Bytes, std::string> encode_preview(const render::SourcePixels& picture,
                                                         const settings::Settings& settings) {
  render::RenderRequest request;
  request.preview = true;
  request.long_edge = kPreviewLongEdge;
  auto rendered = render::render_develop(picture, settings, request);
  // The render and the encoder report different error types; both become plain text here, the one
  // error type a PreviewEncoder may return.
  if (!rendered) return base::fail(std::string(render::message(rendered.error())));
  const imageio::PixelBuffer pixels =
      render::encode_output_pixels(*rendered, render::OutputSpace::Srgb, render::OutputBits::Eight);
  imageio::EncodeOptions options;
  options.quality = kPreviewQuality;
  auto jpeg = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, options);
  if (!jpeg) return base::fail(jpeg.error().message());
  return std::move(*jpeg);
}

// Clamping comes first so that settings which differ only beyond the allowed ranges give the same
// text, and with it the same fingerprint.
std::string settings_json(const settings::Settings& settings) {
  return settings::settings_to_json(settings::sanitized_copy(settings));
}

// Six bytes of the digest make the key, two hex digits each. The key depends on the settings
// alone, so two photos edited alike share it; the preview calls therefore take the photo's id as
// well.
std::string settings_fingerprint(const settings::Settings& settings) {
  const base::Digest digest = base::blake3(settings_json(settings));
  return base::to_hex(std::span(digest.data(), 6));
}

bool store_preview(catalog::Catalog& catalog, std::int64_t id, std::string_view key,
                   std::span<const std::uint8_t> jpeg, std::string_view settings_text) {
  // The file is written before the catalogue records its key, so a recorded key has a file behind
  // it. If the user edits the photo during the render, the stored text no longer equals
  // `settings_text`, nothing is recorded, and the new file is removed again.
  if (!catalog::write_preview(catalog.folder(), id, key, jpeg)) return false;
  auto recorded = catalog::set_thumb_if_unchanged(catalog, id, key, settings_text);
  if (recorded && *recorded) return true;
  // The settings moved on while this was rendered (or the update failed): the file would
  // belong to no photo.
  catalog::remove_preview(catalog.folder(), id, key);
  return false;
}

void end_job(doc::jobs::Job& job, const doc::jobs::ChangeSender& changes,
             doc::jobs::JobStatus status) {
  // Read before the status is moved away on the next line. Only a job that is done jumps to full
  // progress; a failed or cancelled one keeps the progress it had.
  const bool finished = status.kind == doc::jobs::JobStatus::Kind::Done;
  doc::jobs::set_job_status(job, std::move(status));
  if (finished) doc::jobs::set_job_progress(job, changes, 1.0f);
  doc::jobs::notify_job_changed(job, changes);
}

// On failure the job has already been given its end and its listeners told, so a caller just
// returns and must not call end_job again.
base::Result<catalog::Catalog, JobFailure> begin_job(doc::jobs::Job& job,
                                                     const doc::jobs::ChangeSender& changes,
                                                     const std::filesystem::path& library_folder,
                                                     const catalog::CatalogOptions& options) {
  if (doc::jobs::is_job_cancelled(job)) {
    end_job(job, changes, doc::jobs::JobStatus::cancelled());
    return base::fail(JobFailure{});
  }
  auto opened = catalog::open_catalog(library_folder, options);
  if (!opened) return base::fail(fail_job(job, changes, opened.error()));
  return std::move(*opened);
}

JobFailure fail_job(doc::jobs::Job& job, const doc::jobs::ChangeSender& changes,
                    const catalog::CatalogError& error) {
  end_job(job, changes, doc::jobs::JobStatus::failed(error.message()));
  return JobFailure{error.message()};
}

BackfillResult run_thumbnail_backfill(BackfillInput input, doc::jobs::Job& job,
                                      const doc::jobs::ChangeSender& changes) {
  auto opened = begin_job(job, changes, input.library_folder, input.options);
  if (!opened) return base::fail(std::move(opened.error()));
  catalog::Catalog& catalog = *opened;
  const auto failed_with = [&](const catalog::CatalogError& error) {
    return base::fail(fail_job(job, changes, error));
  };

  BackfillOutcome outcome;
  // This has to run before pending_rows, which leaves out exactly the failures that survive here.
  // The survivors also start the outcome's list, to which the loop adds new ones.
  auto kept = still_failing(catalog, input.failed);
  if (!kept) return failed_with(kept.error());
  outcome.failed = std::move(*kept);
  auto rows = pending_rows(catalog, outcome.failed);
  if (!rows) return failed_with(rows.error());

  // The batch was read in full beforehand, so the catalogue updates below do not run in the middle
  // of the query that found the photos.
  for (const catalog::PendingThumb& row : *rows) {
    // Cancelling is noticed between photos, not during one. What was handled up to then is still
    // returned as an outcome, not as a failure.
    if (doc::jobs::is_job_cancelled(job)) break;
    auto picture = load_image_file(row.path, true, kPreviewSourceEdge);
    if (!picture) {
      (void)catalog::set_thumb_if_unchanged(catalog, row.id, catalog::unreadable_thumb,
                                            row.settings_json);
    } else if (auto jpeg = input.encode(*picture, row.settings); !jpeg) {
      // Left for a later run once its settings change; until then the next photos go first.
      if (outcome.failed.size() < kMaxFailedPreviews) {
        // With the map full, at 16,384 entries, a new failure is not remembered, and a later run's
        // query can bring up the same photo again.
        outcome.failed.emplace(row.id, row.settings_json);
      }
    } else {
      (void)store_preview(catalog, row.id, settings_fingerprint(row.settings), *jpeg,
                          row.settings_json);
    }
    outcome.handled.push_back(row.id);
  }
  end_job(job, changes, doc::jobs::JobStatus::done());
  return outcome;
}

}  // namespace photo_app::library
