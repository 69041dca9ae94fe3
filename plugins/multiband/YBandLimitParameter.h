#pragma once

#include "parameters/classes/YParameterDouble.h"
#include "plugins/multiband/YBandLimitValue.h"

#include <atomic>

/// One crossover point of a multiband plug-in: a `YBandLimitValue` (log10 Hz) with the display
/// override that the crossover build sets for types whose limits are not frequencies. Editor and
/// host threads format band-limit texts while a crossover build (also on the audio thread) may
/// replace the override: it is one atomic pointer to a display that lives as long as the plug-in.
class YBandLimitParameter : public YParameterDouble
{
public:
    YBandLimitParameter();
    ~YBandLimitParameter() override;

    /// The value whose texts replace the frequency texts, or null for frequencies. Any thread;
    /// never allocates, never waits.
    void SetDisplayOverride(YValueDouble* display) noexcept
    {
        m_displayOverride.store(display, std::memory_order_release);
    }
    /// The override in force.
    YValueDouble* GetDisplayOverride() const noexcept { return m_displayOverride.load(std::memory_order_acquire); }

    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;

    /// The value's own linear position of a band-limit value: (v - log10 20) / 3.
    static double Position(double value) noexcept;

private:
    YBandLimitValue m_limitValue;
    std::atomic<YValueDouble*> m_displayOverride{nullptr};
};
