#pragma once

#include "platform/aax/YAaxParameter.h"

/// The display of every published plug-in parameter: its normalised value in fixed-point
/// notation with three decimals (0.5 gives "0.500"). Stateless.
class YAAXValueDisplay : public YAax::IDisplayDelegate
{
public:
    std::unique_ptr<YAax::IDisplayDelegate> Clone() const override;
    bool ValueToString(double value, std::string& text) const override;
    /// The same text cut to maxChars characters (empty below 1); a cut text of exactly maxChars
    /// characters that ends in "." loses the point.
    bool ValueToStringWithMaxChars(double value, int32_t maxChars, std::string& text) const override;
    /// A decimal number (0 and false when the text is none).
    bool StringToValue(const std::string& text, double& value) const override;
};
