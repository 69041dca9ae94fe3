/*
 * Turns a kind index into its concrete accumulator, so callers need only the base interface.
 * SetUpChannel fills a channel's empty slots this way before SetUpLevel configures them; an index
 * outside the four gives null.
 */
#include "analyzers/spectrum/YSpectrumAccumulator.h"

#include "analyzers/spectrum/YSpectrumAverage.h"
#include "analyzers/spectrum/YSpectrumDecayingPeak.h"
#include "analyzers/spectrum/YSpectrumMaxHold.h"
#include "analyzers/spectrum/YSpectrumMovingAverage.h"

std::unique_ptr<YSpectrumAccumulator> YSpectrumAccumulator::Create(int32_t kind)
{
    switch (kind)
    {
    case kMovingAverage:
        return std::make_unique<YSpectrumMovingAverage>();
    case kAverage:
        return std::make_unique<YSpectrumAverage>();
    case kDecayingPeak:
        return std::make_unique<YSpectrumDecayingPeak>();
    case kMaxHold:
        return std::make_unique<YSpectrumMaxHold>();
    default:
        return nullptr;
    }
}
