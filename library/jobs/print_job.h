// The body of the job "print": the photos read from the job's own catalogue connection, laid
// out and rendered into a PDF by the print writer, and the file written whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "doc/jobs.h"
#include "settings/documents/print_settings.h"

namespace photo_app::library {

struct PrintOutcome {
  enum class Kind : std::uint8_t { Success, Cancelled, Failed };
  Kind kind = Kind::Success;
  std::uint64_t unreadable = 0;  // Success: photos whose places stay empty
  std::string message;           // Failed
};

struct PrintInput {
  std::filesystem::path output;
  bool private_file = false;  // the print's own file: readable by its owner alone (0600)
  settings::PrintSettings settings;
  std::shared_ptr<std::atomic<std::uint32_t>> done;
  std::filesystem::path library_folder;
  catalog::CatalogOptions catalog_options;
  std::vector<std::int64_t> ids;
};

// The failure when none of the photos could be read from the catalogue: no PDF is written.
inline constexpr std::string_view kNothingToPrint = "none of the photos could be read";

PrintOutcome run_print(PrintInput input, doc::jobs::Job& job,
                       const doc::jobs::ChangeSender& changes);

}  // namespace photo_app::library
