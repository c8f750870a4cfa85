// The catalogue schema: its version and the statement batches that build it step by step.
// Owns nothing; the texts are run by migrate_schema (catalog.h).
#pragma once

#include <array>
#include <cstdint>

#include "catalog/sqlite.h"

namespace photo_app::catalog {

// The version this program writes, kept in SQLite's user_version.
inline constexpr std::int64_t SCHEMA_VERSION = 2;

// schema_steps[i] brings a catalogue from version i to i + 1, run as one batch.
extern const std::array<sql::Sql, SCHEMA_VERSION> schema_steps;

// The statements that record each step's new version (PRAGMA takes no bound parameters),
// index i holding "PRAGMA user_version = i + 1".
extern const std::array<sql::Sql, SCHEMA_VERSION> schema_version_pragmas;

}  // namespace photo_app::catalog
