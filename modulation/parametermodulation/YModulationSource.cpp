#include "modulation/parametermodulation/YModulationSource.h"

#include "foundation/core/YScopedLock.h"

YModulationSource::YModulationSource()
{
    SetUpAmount(false);
}

YModulationSource::~YModulationSource()
{
    DeleteTransformation();
}

void YModulationSource::SetUpAmount(bool first)
{
    m_amount.Value().SetMinMax(first ? -1.0 : 0.0, 1.0);
    m_amount.Value().SetDefault(1.0);
    m_amount.SetBoth(1.0);
}

void YModulationSource::Reset()
{
    m_sourceIndex = -1;
    m_invert = false;
    m_operation = kMul;
    m_amount.SetBoth(1.0);
    m_transformationEnabled = false;
    YScopedLock hold(m_lock);
    DeleteTransformation();
}

void YModulationSource::EnsureTransformation()
{
    if (m_transformation != nullptr)
        return;
    YScopedLock hold(m_lock);
    auto curve = std::make_unique<YEnvelope>();
    curve->SetLock(&m_lock);
    curve->SetRangeY(-1.0, 1.0);
    curve->Reset(0.0, 1.0);
    m_transformation = std::move(curve);
}

void YModulationSource::DeleteTransformation() noexcept
{
    m_transformation.reset();
}
