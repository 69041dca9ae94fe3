#pragma once

#include "parameters/classes/YParameterPercents.h"

class YSignalGenerator;

/// A percentage setting of a signal generator: its change marks the generator changed with a
/// rebuild and tells the generator's GUI; setting it from outside also refreshes the generator's
/// owner, and synchronising it updates the generator.
class YGeneratorPercentParameter : public YParameterPercents
{
public:
    using YParameterPercents::YParameterPercents;

    /// The generator told of changes; none by default.
    void SetGenerator(YSignalGenerator* generator) noexcept { m_generator = generator; }
    YSignalGenerator* GetGenerator() const noexcept { return m_generator; }

    void OnChanged(double normalized) override;
    bool SetNormalized(double normalized) override;
    /// Its SetNormalized does more than the value's write: every write runs it.
    bool SetNormalizedAgain(double normalized, YNormalizedWriteRecord& last) override
    {
        return YParameterBase::SetNormalizedAgain(normalized, last);
    }
    void SyncApplied() override;

private:
    YSignalGenerator* m_generator = nullptr;
};
