// The curves pass, run in every render: the master tone table on each pixel's encoded luma (one
// gain for R, G and B), then pixels past white pulled back so that their largest channel is 1
// and their luma is kept, then the red, green and blue channel tables on the encoded channels.
// Pixels are independent; rows are the work items.
#pragma once

#include "render/image.h"
#include "render/passes/tone_table.h"
#include "render/transfer.h"

namespace render::passes {

// In place on the pool: the master table (build_tone_table), then the range compression, then
// each channel table that is given (build_channel_table); a null channel table leaves its
// channel alone.
void apply_curves(ImageView image, const ToneTable& master, const ToneTable* red,
                  const ToneTable* green, const ToneTable* blue, const TransferTables& tables);

}  // namespace render::passes
