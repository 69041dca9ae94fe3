#pragma once

#include "generators/generator/YSignalGenerator.h"
#include "generators/parameters/YGeneratorSyncBatch.h"

namespace YGeneratorNotice
{
/// What every generator parameter does after its own change: the generator is marked changed with
/// the given rebuild flag and its GUI hears of it once. Nothing without a generator.
inline void Changed(YSignalGenerator* generator, bool rebuild)
{
    if (generator == nullptr)
        return;
    generator->MarkChanged(rebuild);
    generator->NotifyGUI();
}

/// The generator's update after the applied values were synchronised, at once or at the end of
/// the batch open on this thread; a generator whose table already is what its settings render
/// stays as it is (`YSignalGenerator::UpdateIfStale`).
inline void Synced(YSignalGenerator* generator)
{
    if (generator != nullptr && !YGeneratorSyncBatch::Defer(generator))
        generator->UpdateIfStale();
}
} // namespace YGeneratorNotice
