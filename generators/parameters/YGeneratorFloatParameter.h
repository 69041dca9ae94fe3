#pragma once

#include "parameters/classes/YParameterDouble.h"

class YSignalGenerator;

/// A real setting of a signal generator held in a float variable: the applied value (computed in
/// double over min..max through the value's curve) is also written, as float, to the bound
/// variable. Its change marks the generator changed (no rebuild) and tells the generator's GUI,
/// and synchronising it updates the generator.
class YGeneratorFloatParameter : public YParameterDouble
{
public:
    /// A plain real value over min..max, writing its applied value to target (may be null).
    YGeneratorFloatParameter(float* target, double min, double max);

    /// The generator told of changes; none by default.
    void SetGenerator(YSignalGenerator* generator) noexcept { m_generator = generator; }
    YSignalGenerator* GetGenerator() const noexcept { return m_generator; }
    /// The float variable the applied value goes to.
    void BindFloat(float* target) noexcept { m_target = target; }

    void OnChanged(double normalized) override;
    void SyncApplied() override;

private:
    void WriteTarget() noexcept;

    float* m_target;
    YSignalGenerator* m_generator = nullptr;
};
