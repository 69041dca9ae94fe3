#pragma once

#include "parameters/classes/YParameterChoice.h"

class YSignalGenerator;

/// A choice setting of a signal generator: besides its own change it marks the generator changed
/// (no rebuild) and tells the generator's GUI, and synchronising it updates the generator.
class YGeneratorChoiceParameter : public YParameterChoice
{
public:
    using YParameterChoice::YParameterChoice;

    /// The generator told of changes; none by default.
    void SetGenerator(YSignalGenerator* generator) noexcept { m_generator = generator; }
    YSignalGenerator* GetGenerator() const noexcept { return m_generator; }

    bool SetNormalized(double normalized) override;
    void SyncApplied() override;

private:
    YSignalGenerator* m_generator = nullptr;
};
