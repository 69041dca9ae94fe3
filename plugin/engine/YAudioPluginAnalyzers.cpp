#include "plugin/YAudioPlugin.h"

#include "analyzers/YAnalyzerSection.h"
#include "analyzers/spectrum/YMBAnalyzer.h"
#include "analyzers/tuner/YTuner.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"

#include <algorithm>

void YAudioPlugin::FeedAnalyzerSection()
{
    YAnalyzerSection* section = m_analyzerSection;
    if (!section->IsActive())
        return;
    // Only tried: while the editor changes the section the displays miss this block.
    const YTryLock lock(section->GetLock());
    const int32_t channels = std::clamp(m_activeChannelCount, 0, YAnalyzerTap::kMaxChannels);
    for (int32_t slot = 0; slot < YAnalyzerSection::kSlotCount; ++slot)
    {
        if (!lock.Held())
        {
            GetSharedSettings().analyzerTaps[slot].count = 0;
            continue;
        }
        YMBAnalyzer* analyzer = section->GetAnalyzer(slot);
        YTuner* tuner = section->GetTuner(slot);
        if (!analyzer && !tuner)
            continue;
        YAnalyzerTap& tap = GetSharedSettings().analyzerTaps[slot];
        if (tap.count <= 0)
            continue;
        if (analyzer)
            analyzer->FeedChannels(tap.channels, tap.count, channels);
        if (tuner && tap.channels[0])
            tuner->Feed(tap.channels[0], tap.count);
        tap.count = 0;
    }
}

void YAudioPlugin::SetupAnalyzers(bool force)
{
    YAnalyzerSection* section = m_analyzerSection;
    if (!section || (!force && !section->IsActive()))
        return;
    // The audio thread holds the event lock when it takes the section's lock to feed it; the
    // same order here, whoever sets the analyzers up.
    YScopedLock events(GetEventLock());
    YScopedLock lock(section->GetLock());
    for (int32_t slot = 0; slot < YAnalyzerSection::kSlotCount; ++slot)
    {
        if (YMBAnalyzer* analyzer = section->GetAnalyzer(slot))
        {
            analyzer->SetOwnerLock(&GetEventLock());
            analyzer->UpdateAnalyzer(m_processingRate, true);
        }
        if (YTuner* tuner = section->GetTuner(slot))
            tuner->SetSampleRate(m_processingRate);
    }
}
