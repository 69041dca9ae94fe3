#pragma once

#include "parameters/base/YParameter.h"

#include <cstdint>

class YGeneratorParameter;

/// One proxy of a point-parameter group: it knows only its group and its index and forwards every
/// value, text and name request to the group. Host values apply at once (no ramp) and are not
/// stored with the parameters: the envelope's stored form keeps the points.
class YGeneratorPointParameter final : public YParameter
{
public:
    YGeneratorPointParameter(YGeneratorParameter& group, int32_t index, int32_t version, bool automatable);

    /// The host's and the links' road: the group's SetFromHost. Never allocates, never waits.
    bool SetNormalized(double normalized) override;
    double GetNormalized() const override;
    double GetDefaultNormalized() const override;
    YString GetName(bool shortName) const override;
    YString GetDisplayText() const override;
    YString FormatNormalized(double normalized) const override;
    double ParseNormalized(const YString& text) const override;

private:
    YGeneratorParameter& m_group;
    int32_t m_index;
};
