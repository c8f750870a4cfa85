// What the catalogue derives from its own rows to answer quickly: indexes beyond the schema's
// and the search index. Nothing in them is needed to read a catalogue, and every object can be
// dropped and made again; this never changes a table of the schema.
#pragma once

#include "base/result.h"
#include "catalog/catalog.h"
#include "catalog/error.h"

namespace photo_app::catalog {

// On the library's main connection at open: makes the derived indexes that are missing (or
// that differ from this program's), checks the search index and rebuilds it when it is
// missing or damaged. A search index that cannot be rebuilt is removed instead, so that writes
// still work and searches use the plain statements. Fails with Sqlite.
base::Result<void, CatalogError> prepare_derived_schema(Catalog& catalog);

}  // namespace photo_app::catalog
