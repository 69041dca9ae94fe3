/*
 * Keeps an owner's parameter list, with range-checked reads, and defines the one change mark that
 * all owners share.
 */
#include "parameters/base/YParameterOwner.h"

#include "foundation/core/YException.h"
#include "parameters/base/YParameter.h"

std::atomic<uint32_t> YParameterOwner::s_changeMark{0};

YParameterOwner::~YParameterOwner()
{
    // Outdates answers that were found while this owner still existed.
    RaiseChangeMark();
}

void YParameterOwner::AddParameter(YParameter* parameter)
{
    m_parameters.Add(parameter);
}

YParameter* YParameterOwner::GetParameter(int32_t i) const
{
    if (i < 0 || i >= m_parameters.Count())
        throw YException(YString(), YString::FromLiteral("Index out of range."), 0);
    return m_parameters[i];
}

void YParameterOwner::ClearList() noexcept
{
    m_parameters.Clear(true, true);
}
