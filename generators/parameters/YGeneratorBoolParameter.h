#pragma once

#include "parameters/classes/YParameterBool.h"

class YSignalGenerator;

/// A bool setting of a signal generator: besides its own change it marks the generator changed
/// (no rebuild) and tells the generator's GUI, and synchronising it updates the generator.
class YGeneratorBoolParameter : public YParameterBool
{
public:
    using YParameterBool::YParameterBool;

    /// The generator told of changes; none by default.
    void SetGenerator(YSignalGenerator* generator) noexcept { m_generator = generator; }
    YSignalGenerator* GetGenerator() const noexcept { return m_generator; }

    void OnChanged(double normalized) override;
    void SyncApplied() override;

private:
    YSignalGenerator* m_generator = nullptr;
};
