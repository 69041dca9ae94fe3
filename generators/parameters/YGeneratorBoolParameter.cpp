/*
 * Each override lets the base bool parameter act first and only then passes the change or sync on
 * to the generator.
 */
#include "generators/parameters/YGeneratorBoolParameter.h"

#include "generators/parameters/detail/YGeneratorNotice.h"

void YGeneratorBoolParameter::OnChanged(double normalized)
{
    YParameterBool::OnChanged(normalized);
    YGeneratorNotice::Changed(m_generator, false);
}

void YGeneratorBoolParameter::SyncApplied()
{
    YParameterBool::SyncApplied();
    YGeneratorNotice::Synced(m_generator);
}
