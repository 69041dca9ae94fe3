#pragma once

#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "parameters/classes/YParameterDouble.h"

#include <cstdint>
#include <memory>

/// One source entry of a modulation group: which registered source it reads, how its value joins
/// the group's running value, its weight and its optional transformation curve. The entry's lock
/// guards the curve; it is re-entrant, and the curve uses it as its own lock.
class YModulationSource
{
public:
    /// Operations joining an entry's value to its group's running value.
    static constexpr int32_t kMul = 0;
    static constexpr int32_t kAdd = 1;
    static constexpr int32_t kSub = 2;
    static constexpr int32_t kMax = 3;
    static constexpr int32_t kMin = 4;

    YModulationSource();
    ~YModulationSource();
    YModulationSource(const YModulationSource&) = delete;
    YModulationSource& operator=(const YModulationSource&) = delete;

    /// Gives the amount its range: -1..1 for the first entry of a group (bipolar), 0..1 for the
    /// others; default and value 1.
    void SetUpAmount(bool first);
    /// Takes the entry out of use: no source, no invert, "Mul", amount 1, no curve.
    void Reset();
    /// Creates the transformation curve when there is none: Y range -1..1, the line (0, 0)-(1, 1),
    /// locked by the entry's lock.
    void EnsureTransformation();
    /// Deletes the transformation curve. Call under the entry's lock while blocks may run.
    void DeleteTransformation() noexcept;
    /// Makes the prepared curve hold builds of the transformation curve's points, so that the
    /// audio thread rebuilds it without allocating. Main thread, under the entry's lock.
    void ReserveTransformation();

    /// One source value through invert and, when switched on, the transformation curve. When the
    /// entry's lock is busy (the settings or an editor hold it) the value the curve gave last is
    /// kept. Audio thread; never allocates, never waits.
    double Transform(double v) noexcept;
    /// The same for n values (dst may be src); a busy lock keeps the last value for the block.
    /// Audio thread; never allocates, never waits.
    void TransformBlock(float* dst, const float* src, int32_t n) noexcept;

    YCriticalSection& GetLock() noexcept { return m_lock; }
    YEnvelope* GetTransformation() const noexcept { return m_transformation.get(); }
    YParameterDouble& Amount() noexcept { return m_amount; }
    const YParameterDouble& Amount() const noexcept { return m_amount; }

    int32_t m_sourceIndex = -1;          ///< registered source, -1 none
    bool m_invert = false;               ///< the source value is inverted
    int32_t m_operation = kMul;          ///< how the value joins the group (0..4)
    bool m_transformationEnabled = false; ///< the curve applies to the value

private:
    /// Brings the prepared curve up to date with the transformation curve; false when there is no
    /// curve. A curve with more points than the prepared one holds room for keeps the previous
    /// build. Under the entry's lock.
    bool PrepareCurve() noexcept;

    YCriticalSection m_lock;
    std::unique_ptr<YEnvelope> m_transformation;
    YEnvelopeCurve m_prepared;
    int32_t m_preparedRoom = 0;
    float m_lastTransformed = 0.0f;
    YParameterDouble m_amount;
};
