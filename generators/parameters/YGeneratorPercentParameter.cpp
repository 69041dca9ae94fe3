/*
 * Adds generator notices to a percentage parameter, after the base class has acted.
 */
#include "generators/parameters/YGeneratorPercentParameter.h"

#include "generators/parameters/detail/YGeneratorNotice.h"

void YGeneratorPercentParameter::OnChanged(double normalized)
{
    YParameterPercents::OnChanged(normalized);
    YGeneratorNotice::Changed(m_generator, true);
}

bool YGeneratorPercentParameter::SetNormalized(double normalized)
{
    const bool changed = YParameterPercents::SetNormalized(normalized);
    // Runs whatever the base call returned, so writing the same percentage again still refreshes
    // the owner.
    if (m_generator != nullptr)
        m_generator->RefreshOwner();
    return changed;
}

void YGeneratorPercentParameter::SyncApplied()
{
    YParameterPercents::SyncApplied();
    YGeneratorNotice::Synced(m_generator);
}
