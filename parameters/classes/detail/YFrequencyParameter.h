#pragma once

#include "parameters/classes/YParameterDoubleKind.h"
#include "parameters/values/detail/YValueMath.h"

#include <algorithm>
#include <cmath>

/// A real-valued parameter over a logarithmic frequency value V with an end text: the applied
/// value and the normalised views follow the value's logarithmic mapping; with StoresDecades the
/// settings hold log10 of the frequency instead of Hz.
template <class V, bool StoresDecades> class YFrequencyParameter : public YParameterDoubleKind<V>
{
public:
    /// The value bound as source is over min..max (Hz), showing endText at its end.
    YFrequencyParameter(const YValueReference<double>& source, double min, double max, const YString& endText)
        : YParameterDoubleKind<V>(source, min, max)
    {
        this->m_kindValue.SetEndText(endText);
    }

    /// applied := exp((ln max - ln min) x p + ln min); then the changed step.
    void OnChanged(double normalized) override
    {
        const V& v = this->m_kindValue;
        const double p = YValueMath::SafeNormalized(normalized, [&v] { return v.GetNormalized(); });
        this->SetApplied(std::exp((v.GetLnMax() - v.GetLnMin()) * p + v.GetLnMin()));
        this->NotifyChanged();
    }
    double GetAppliedNormalized() const override { return LogPosition(this->GetApplied()); }
    double GetDefaultNormalized() const override { return LogPosition(this->m_kindValue.GetDefault()); }

    double ToStoredValue(double value) const override
    {
        if constexpr (StoresDecades)
            return std::log10(value);
        else
            return YParameterDoubleKind<V>::ToStoredValue(value);
    }
    /// f := 10^s, snapped to min or max within 0.0001 of them.
    double FromStoredValue(double stored) const override
    {
        if constexpr (StoresDecades)
        {
            const V& v = this->m_kindValue;
            const double f = std::pow(10.0, stored);
            if (f < v.GetMin() + 0.0001)
                return v.GetMin();
            if (f > v.GetMax() - 0.0001)
                return v.GetMax();
            return f;
        }
        else
            return YParameterDoubleKind<V>::FromStoredValue(stored);
    }

private:
    /// (ln(max(f, min)) - ln min) / (ln max - ln min); 0 for an empty logarithmic range.
    double LogPosition(double f) const
    {
        const V& v = this->m_kindValue;
        const double span = v.GetLnMax() - v.GetLnMin();
        if (!(span != 0.0) || std::isnan(f))
            return 0.0;
        return (std::log(std::max(f, std::max(v.GetMin(), 1e-5))) - v.GetLnMin()) / span;
    }
};
