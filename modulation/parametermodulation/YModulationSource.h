#pragma once

#include "foundation/core/YCriticalSection.h"
#include "generators/envelopes/YEnvelope.h"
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
    /// Deletes the transformation curve.
    void DeleteTransformation() noexcept;

    YCriticalSection& GetLock() noexcept { return m_lock; }
    YEnvelope* GetTransformation() const noexcept { return m_transformation.get(); }
    YParameterDouble& Amount() noexcept { return m_amount; }
    const YParameterDouble& Amount() const noexcept { return m_amount; }

    int32_t m_sourceIndex = -1;          ///< registered source, -1 none
    bool m_invert = false;               ///< the source value is inverted
    int32_t m_operation = kMul;          ///< how the value joins the group (0..4)
    bool m_transformationEnabled = false; ///< the curve applies to the value

private:
    YCriticalSection m_lock;
    std::unique_ptr<YEnvelope> m_transformation;
    YParameterDouble m_amount;
};
