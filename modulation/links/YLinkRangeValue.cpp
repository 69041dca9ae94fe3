/*
 * Makes and reads the texts of a range value by asking the link's target, and uses percent when
 * there is none or the target is the owning parameter itself. Each operation that reaches the
 * target takes the busy flag, then the lock, then looks the target up, so a chain that leads back
 * here ends at the flag with an empty text, 0 or false.
 */
#include "modulation/links/YLinkRangeValue.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/format/YValueTexts.h"
#include "modulation/links/YLinkRangeParameter.h"

namespace
{
// Holds the re-entrancy flag for one text operation; a second entry finds it taken.
class BusyFlag
{
public:
    explicit BusyFlag(std::atomic<int32_t>& flag) noexcept : m_flag(flag), m_taken(flag.exchange(1) == 0) {}
    ~BusyFlag()
    {
        // A refused entry must leave the flag alone, as the outer operation still relies on it.
        if (m_taken)
            m_flag.store(0);
    }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;
    bool Taken() const noexcept { return m_taken; }

private:
    std::atomic<int32_t>& m_flag;
    bool m_taken;
};
} // namespace

YLinkRangeValue::YLinkRangeValue(YLinkRangeParameter& parameter, double number)
    : YValueDouble(YValueReference<double>(number), 0.0, 1.0), m_parameter(&parameter)
{
}

YParameter* YLinkRangeValue::GetTarget() const
{
    return m_parameter->GetTarget();
}

YLock* YLinkRangeValue::GetLock() const
{
    return m_parameter->GetLock();
}

YString YLinkRangeValue::FormatNormalized(double normalized) const
{
    BusyFlag busy(m_busy);
    if (!busy.Taken())
        return YString();
    YScopedLock hold(GetLock());
    // A published range parameter may be its own link's target: it then shows its own percent.
    YParameter* target = GetTarget();
    if (target != nullptr && target != m_parameter)
        return target->FormatNormalized(normalized);
    return FormatPercent(FromNormalized(normalized));
}

double YLinkRangeValue::ParseNormalized(const YString& text) const
{
    BusyFlag busy(m_busy);
    if (!busy.Taken())
        return 0.0;
    YScopedLock hold(GetLock());
    YParameter* target = GetTarget();
    if (target != nullptr && target != m_parameter)
        return target->ParseNormalized(text);
    return ToNormalized(Safe(LeadingNumber(text) / 100.0));
}

YString YLinkRangeValue::GetDisplayText() const
{
    // Takes no flag of its own: FormatNormalized would then find it taken and return an empty
    // text.
    return FormatNormalized(GetNormalized());
}

bool YLinkRangeValue::ReadDisplayText(const YString& text, double& number) const
{
    BusyFlag busy(m_busy);
    if (!busy.Taken())
        return false;
    YScopedLock hold(GetLock());
    YParameter* target = GetTarget();
    if (target != nullptr && target != m_parameter)
    {
        const YValue* const value = target->GetValueObject();
        double plain = 0.0;
        // ParseNormalized has no way to report a bad text, so the text is judged first, by the
        // target's value object or, without one, as a plain number.
        if (value != nullptr ? !value->AcceptsDisplayText(text) : !ReadTypedNumber(text, {{"", 1.0}}, plain))
            return false;
        number = FromNormalized(target->ParseNormalized(text));
        return true;
    }
    double percent = 0.0;
    // Both spellings carry the factor 0.01: "25" and "25%" each give 0.25.
    if (!ReadTypedNumber(text, {{"%", 0.01}, {"", 0.01}}, percent))
        return false;
    number = FromNormalized(ToNormalized(Safe(percent)));
    return true;
}
