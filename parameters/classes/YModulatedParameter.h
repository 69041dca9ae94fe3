#pragma once

#include "parameters/base/YParameter.h"
#include "parameters/base/YParameterModulation.h"

#include <cstdint>
#include <memory>

/// Base of the real-valued parameters: `YParameter` with the value limit (1.7e308 after
/// construction), the owned modulation object and the gain ramp operation, and the stored-value
/// mapping that kinds storing decades replace.
class YModulatedParameter : public YParameter
{
public:
    YModulatedParameter();
    ~YModulatedParameter() override;

    /// Final and inline: the modules ask it of their parameters at every block.
    YParameterModulation* GetModulation() const final { return m_modulation.get(); }
    double GetLimit() const override;

    /// The gain ramp of one block of frames: start gain and per-frame increment, scaled by scale;
    /// true when the gain moves. Here: 0, 0, false. Audio thread; never allocates, never waits.
    virtual bool GetGainRamp(int32_t frames, double& start, double& increment, double scale);
    /// The number written to the settings for a value; identity.
    virtual double ToStoredValue(double value) const;
    /// The value of a number read from the settings; identity.
    virtual double FromStoredValue(double stored) const;

    /// Gives the parameter its modulation object (owned; a previous one is destroyed); counted as
    /// a write of the parameter's values, and raises the owners' change mark.
    void SetModulation(std::unique_ptr<YParameterModulation> modulation) noexcept;
    /// Sets the value limit returned by `GetLimit`.
    void SetLimit(double limit) noexcept { m_limit = limit; }

    /// Stores the modulation object, when there is one, in the child element "MOD" + storageName
    /// with the caller's two low flag bits; the child is removed again when it stays empty.
    void StoreModulation(const YStoreContext& context, const YString& storageName);

protected:
    double m_limit = 1.7e308;

private:
    std::unique_ptr<YParameterModulation> m_modulation;
};
