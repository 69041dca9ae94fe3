#pragma once

#include "parameters/values/YValueDouble.h"

#include <atomic>
#include <cstdint>

class YLinkRangeParameter;
class YLock;
class YParameter;

/// The value object of a link's range parameters: a real value over 0..1 whose texts are those
/// of the link's target, so that a range end reads "-6.0 dB" when the link drives a gain. Without
/// a target it shows and reads percent.
///
/// Texts run under the owning parameter's lock object when it has one, and a re-entrancy flag
/// stops a target whose texts lead back here (a published range parameter linked to itself).
class YLinkRangeValue : public YValueDouble
{
public:
    /// A value over 0..1 holding number (also its default), belonging to parameter.
    YLinkRangeValue(YLinkRangeParameter& parameter, double number);

    /// The target parameter of the owning parameter's link, or null.
    virtual YParameter* GetTarget() const;
    /// The owning parameter's lock object, or null.
    virtual YLock* GetLock() const;

    /// The target's text of the normalised number, or its percent; empty while a text of this
    /// value is being made.
    YString FormatNormalized(double normalized) const override;
    /// The target's reading of a text, or a percent number times 0.01; 0 while a text of this
    /// value is being read.
    double ParseNormalized(const YString& text) const override;
    /// `FormatNormalized` of the normalised value.
    YString GetDisplayText() const override;
    /// The number of a text the target's value accepts (`YValue::AcceptsDisplayText`), at the
    /// target's reading of it; without a target a percent number, with or without "%". False for
    /// any other text and while a text of this value is being read.
    bool ReadDisplayText(const YString& text, double& number) const override;

private:
    YLinkRangeParameter* m_parameter;
    mutable std::atomic<int32_t> m_busy{0};
};
