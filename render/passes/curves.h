// The curves pass, run in every render: the master tone table on each pixel's encoded luma (one
// gain for R, G and B), then pixels past white pulled back so that their largest channel is 1
// and their luma is kept, then the red, green and blue channel tables on the encoded channels.
// Pixels are independent; rows are the work items.
#pragma once

#include <optional>

#include "render/context.h"
#include "render/image.h"
#include "render/pass.h"
#include "render/passes/tone_table.h"
#include "render/transfer.h"

namespace render::passes {

struct CurvesParams {
  ToneTable master;
  std::optional<ToneTable> red;
  std::optional<ToneTable> green;
  std::optional<ToneTable> blue;
  bool any_channel = false;
  const TransferTables* tables = nullptr;
};

// The master table, then the red, green and blue tables, from the settings. Never empty: the
// range compression runs whatever the settings.
CurvesParams plan_curves(const settings::Settings& s, const TransferTables& tables);

void run_curves(const CurvesParams& p, const RowTarget& t, RowRange rows) noexcept;

// One pixel through the pass; `px` holds R, G, B.
void curves_pixel(const CurvesParams& p, float* px) noexcept;

// In place on the pool; a null channel table leaves its channel alone.
void apply_curves(ImageView image, const ToneTable& master, const ToneTable* red,
                  const ToneTable* green, const ToneTable* blue, const TransferTables& tables);

// The pass of render_develop; it always runs.
bool develop_curves(const RenderContext& c, ImageView image);

}  // namespace render::passes
