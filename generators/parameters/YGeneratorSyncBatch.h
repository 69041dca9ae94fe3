#pragma once

#include "foundation/core/YThreadBatch.h"

class YSignalGenerator;

/// While one is open on a thread, the generator parameters that synchronise their applied values
/// leave the generator's update to the end of the batch: a set-up that synchronises every
/// parameter renders each generator's table at most once, with all its values in place, rather
/// than once per parameter, and not at all when the table already is what those values render
/// (`YSignalGenerator::UpdateIfStale`). Batches nest; each runs the updates that were left to it,
/// in the order the generators first asked. Not the audio thread.
class YGeneratorSyncBatch : public YThreadBatch<YSignalGenerator>
{
public:
    YGeneratorSyncBatch() noexcept = default;
    /// Updates every generator left to the batch whose table is stale (a failed update is
    /// dropped, as a set-up drops it) and closes the batch.
    ~YGeneratorSyncBatch();
};
