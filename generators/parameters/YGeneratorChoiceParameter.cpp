/*
 * Passes a choice's writes and syncs on to its generator once the base class has handled them.
 */
#include "generators/parameters/YGeneratorChoiceParameter.h"

#include "generators/parameters/detail/YGeneratorNotice.h"

bool YGeneratorChoiceParameter::SetNormalized(double normalized)
{
    const bool changed = YParameterChoice::SetNormalized(normalized);
    // Sent even when the write left the choice as it was.
    YGeneratorNotice::Changed(m_generator, false);
    return changed;
}

void YGeneratorChoiceParameter::SyncApplied()
{
    YParameterChoice::SyncApplied();
    YGeneratorNotice::Synced(m_generator);
}
