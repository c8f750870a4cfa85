// Waiting for the tile pools to run dry: for background work that should not take the
// processors from a canvas's tiles while they are being rendered.
#pragma once

#include <chrono>

namespace canvas::pool {

// Blocks until no tile job of any pool is spawned and unfinished, or until `limit` has passed;
// true when none is. Any thread but a pool's own (a tile job waiting here waits for itself).
bool wait_until_tiles_idle(std::chrono::milliseconds limit);

}  // namespace canvas::pool
