/*
 * Closes the batch by updating its deferred generators, each under its own guard, so one failure
 * does not stop the rest.
 */
#include "generators/parameters/YGeneratorSyncBatch.h"

#include "foundation/core/YCatchAll.h"
#include "generators/generator/YSignalGenerator.h"

YGeneratorSyncBatch::~YGeneratorSyncBatch()
{
    Close([](YSignalGenerator* generator) {
        YCatchAll::Run("YSignalGenerator::UpdateIfStale", [&] { generator->UpdateIfStale(); });
    });
}
