#pragma once

#include "parameters/base/YParameter.h"
#include "parameters/values/YAttachment.h"
#include "parameters/values/YValueReference.h"

#include <cstdint>
#include <memory>

/// The on/off parameter that takes effect at once (the plug-in's Bypass): a host change is applied
/// immediately and runs the changed step without scheduling.
class YParameterBool : public YParameter
{
public:
    YParameterBool();
    ~YParameterBool() override;

    /// Names, immediate flag, state and default := value, the bool flags from the argument (bit 0,
    /// and 4 when it is 0, with 8 always) and the number.
    void Init(YParameterOwner* owner, const YString& name, const YString& id, const YString& help, bool value,
              int32_t number, int32_t argument);

    int32_t GetType() const override;
    /// No ramp to start (final, so SyncForSetup may leave it out).
    void ResetRamp() final {}
    /// SyncApplied alone: the ramp start is nothing.
    void SyncForSetup() final { SyncApplied(); }
    /// As the switch, then the changed step at once.
    bool SetNormalized(double normalized) override;
    double GetAppliedNormalized() const override;
    double GetNormalized() const override;
    double GetDefaultNormalized() const override;
    int32_t GetStepCount() const override;
    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;
    void Store(const YStoreContext& context, bool generic) override;

    /// True when on.
    bool IsOn() const noexcept { return m_value.Get() != 0; }
    YValueReference<uint8_t>& Reference() noexcept { return m_value; }
    uint8_t GetDefault() const noexcept { return m_default; }
    uint8_t GetBoolFlags() const noexcept { return m_boolFlags; }
    int32_t GetBoolNumber() const noexcept { return m_number32; }
    /// The object the parameter carries (owned), or null.
    void SetObject(std::unique_ptr<YAttachment> object) noexcept { m_object = std::move(object); }
    YAttachment* GetObject() const noexcept { return m_object.get(); }

private:
    YValueReference<uint8_t> m_value;
    std::unique_ptr<YAttachment> m_object;
    uint8_t m_default = 0;
    uint8_t m_boolFlags = 0;
    int32_t m_number32 = 0;
    int64_t m_wide = 0;
};
