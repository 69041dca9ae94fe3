#pragma once

#include "foundation/core/YCriticalSection.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugins/multiband/YBandLimitValue.h"

/// One crossover point of a multiband plug-in: a `YBandLimitValue` (log10 Hz) with the display
/// override that the crossover build sets for types whose limits are not frequencies. Editor and
/// host threads format and parse band-limit texts while a crossover build may replace the
/// override, so both take the parameter's lock.
class YBandLimitParameter : public YParameterDouble
{
public:
    YBandLimitParameter();
    ~YBandLimitParameter() override;

    /// The value whose texts replace the frequency texts, or null for frequencies; under the lock.
    void SetDisplayOverride(YValueDouble* display);
    /// The override in force (read under the lock by the value's texts).
    YValueDouble* GetDisplayOverride() const noexcept { return m_displayOverride; }
    /// The lock that guards the override.
    YCriticalSection& GetLock() const noexcept { return m_lock; }

    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;

    /// The value's own linear position of a band-limit value: (v - log10 20) / 3.
    static double Position(double value) noexcept;

private:
    YBandLimitValue m_limitValue;
    YValueDouble* m_displayOverride = nullptr;
    mutable YCriticalSection m_lock;
};
