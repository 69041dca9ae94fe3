/*
 * Keeps a bound float in step with a double parameter: the base class acts first, the float is
 * written next, and the generator is told last, so an update started by the notice finds the float
 * already written.
 */
#include "generators/parameters/YGeneratorFloatParameter.h"

#include "generators/parameters/detail/YGeneratorNotice.h"

YGeneratorFloatParameter::YGeneratorFloatParameter(float* target, double min, double max)
    : YParameterDouble(YValueReference<double>(), min, max), m_target(target)
{
    WriteTarget();
}

void YGeneratorFloatParameter::OnChanged(double normalized)
{
    YParameterDouble::OnChanged(normalized);
    WriteTarget();
    YGeneratorNotice::Changed(m_generator, false);
}

void YGeneratorFloatParameter::SyncApplied()
{
    YParameterDouble::SyncApplied();
    WriteTarget();
    YGeneratorNotice::Synced(m_generator);
}

// A variable bound after construction is first filled at the next change or sync.
void YGeneratorFloatParameter::WriteTarget() noexcept
{
    if (m_target != nullptr)
        *m_target = static_cast<float>(GetApplied());
}
