/*
 * Shapes the values of one modulation source: an optional inversion, then an optional
 * transformation curve. The curve in m_transformation is not evaluated directly; under m_lock each
 * transform call rebuilds m_prepared from it and evaluates that. Room for the prepared points is
 * reserved beforehand, so ReserveTransformation has to run once a curve outgrows it, or the last
 * build stays in use.
 */
#include "modulation/parametermodulation/YModulationSource.h"

#include "foundation/core/YScopedLock.h"

#include <algorithm>

namespace
{
/// Points the prepared curve of every entry holds room for from its construction on.
constexpr int32_t kPreparedPoints = 32;
} // namespace

YModulationSource::YModulationSource()
{
    SetUpAmount(false);
    m_prepared.ReserveFor(kPreparedPoints);
    m_preparedRoom = kPreparedPoints;
}

YModulationSource::~YModulationSource()
{
    DeleteTransformation();
}

// The amount runs over -1..1 for the first entry and 0..1 otherwise. Calling this also puts the
// amount back to 1.
void YModulationSource::SetUpAmount(bool first)
{
    m_amount.Value().SetMinMax(first ? -1.0 : 0.0, 1.0);
    m_amount.Value().SetDefault(1.0);
    m_amount.Value().SetOrigin(first ? 0.5 : 0.0);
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
    // Stored only when fully set up, so PrepareCurve finds either no curve or a complete one.
    m_transformation = std::move(curve);
}

void YModulationSource::ReserveTransformation()
{
    if (m_transformation == nullptr || m_transformation->PointCount() <= m_preparedRoom)
        return;
    YScopedLock hold(m_lock);
    m_preparedRoom = m_transformation->PointCount();
    m_prepared.ReserveFor(m_preparedRoom);
}

// Expects m_lock to be held. False means there is no curve and the value passes through; true may
// also mean that an earlier build is being reused.
bool YModulationSource::PrepareCurve() noexcept
{
    if (m_transformation == nullptr)
        return false;
    if (m_transformation->PointCount() <= m_preparedRoom)
    {
        try
        {
            m_prepared.Build(*m_transformation, false, false);
        }
        catch (...)
        {
            // A point of an unknown type: the curve stays as it was built last.
        }
    }
    return true;
}

double YModulationSource::Transform(double v) noexcept
{
    if (m_invert)
        v = 1.0 - v;
    if (!m_transformationEnabled)
        return v;
    // Without the lock the last shaped value is repeated, since the unshaped one could jump.
    if (!m_lock.Lock(false))
        return m_lastTransformed;
    if (PrepareCurve())
    {
        v = m_prepared.Evaluate(v);
        m_lastTransformed = static_cast<float>(v);
    }
    m_lock.Unlock();
    return v;
}

void YModulationSource::TransformBlock(float* dst, const float* src, int32_t n) noexcept
{
    if (m_invert)
        for (int32_t i = 0; i < n; ++i)
            dst[i] = 1.0f - src[i];
    else if (dst != src)
        std::copy_n(src, n, dst);
    // The check on n also protects dst[n - 1] below. Inversion has already been applied by here.
    if (!m_transformationEnabled || n <= 0)
        return;
    if (!m_lock.Lock(false))
    {
        std::fill_n(dst, n, m_lastTransformed);
        return;
    }
    if (PrepareCurve())
    {
        m_prepared.Process(dst, dst, n);
        m_lastTransformed = dst[n - 1];
    }
    m_lock.Unlock();
}

// Takes no lock itself: Reset holds m_lock around it so that no transform call is reading the
// curve.
void YModulationSource::DeleteTransformation() noexcept
{
    m_transformation.reset();
}
