#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/format/YFormatter.h"
#include "foundation/format/YValueTexts.h"
#include "foundation/text/YTextCompare.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/multiparameters/YMultiParameterTextEvaluator.h"
#include "parameters/base/YParameter.h"
#include "runtime/module/YGUIResources.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

constexpr double kOffTolerance = 1e-10;

// Value modes (the stored "ValueMode").
constexpr int32_t kValueModeSigned = 1;
constexpr int32_t kValueModeFirstParameter = 2;
constexpr int32_t kValueModeBankName = 3;
constexpr int32_t kValueModeBankNamesPercents = 4;
constexpr int32_t kValueModeInterpolated = 5;
constexpr int32_t kValueModeInterpolatedLog = 6;
constexpr int32_t kValueModeBankNumber = 7;
constexpr int32_t kValueModeBankNumberAndName = 8;
constexpr int32_t kValueModeExpression = 9;

/// Takes a busy flag from 0 to 1 and gives it back; a second entry finds it taken.
class TextGuard
{
public:
    explicit TextGuard(std::atomic<int32_t>& flag) noexcept : m_flag(flag)
    {
        int32_t expected = 0;
        m_taken = m_flag.compare_exchange_strong(expected, 1);
    }
    ~TextGuard()
    {
        if (m_taken)
            m_flag.store(0);
    }
    TextGuard(const TextGuard&) = delete;
    TextGuard& operator=(const TextGuard&) = delete;
    bool Taken() const noexcept { return m_taken; }

private:
    std::atomic<int32_t>& m_flag;
    bool m_taken = false;
};

/// Whether a bank name is a number (with its unit after it): it begins with a digit, "-" or "+".
bool IsNumericName(const YString& name) noexcept
{
    if (name.IsEmpty())
        return false;
    const char16_t c = name[0];
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+';
}

/// The unit of a numeric bank name: what follows its leading run of digits, "+", "-" and ".".
YString UnitOf(const YString& name)
{
    int32_t i = 0;
    while (i < name.Length() && ((name[i] >= u'0' && name[i] <= u'9') || name[i] == u'+' || name[i] == u'-' ||
                                 name[i] == u'.'))
        ++i;
    return name.Mid(i, name.Length());
}

YString NumberText(double value, int32_t decimals)
{
    YString text;
    text.FromDouble(value, static_cast<int8_t>(decimals));
    return text;
}

double Clamp01(double value) noexcept
{
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

/// The x in 0..1 whose f(x) meets y, for an f that runs from f(0) to f(1) either way: bisection down
/// to neighbouring numbers, so a y that f reaches exactly (an end, or a value the parameter shows)
/// gives its x exactly, and otherwise the nearer of the two. Where f is flat at y, the lower x
/// that the bisection meets.
template <class F> double InvertByBisection(const F& f, double y)
{
    double a = 0.0;
    double b = 1.0;
    double atA = f(a);
    if (atA == y)
        return a;
    double atB = f(b);
    if (atB == y)
        return b;
    for (;;)
    {
        const double m = 0.5 * (a + b);
        if (!(m > a && m < b))
            break;
        const double atM = f(m);
        // y lies between f(a) and f(m) when it is below f(m) and above f(a), or the other way.
        if ((y < atM) != (y <= atA))
        {
            b = m;
            atB = atM;
        }
        else
        {
            a = m;
            atA = atM;
            if (atA == y)
                return a;
        }
    }
    return std::fabs(atB - y) < std::fabs(atA - y) ? b : a;
}

} // namespace

YString YMultiParameter::BankName(int32_t bank) const
{
    if (m_bankCount < 1)
        return YString();
    bank = ((bank % m_bankCount) + m_bankCount) % m_bankCount;
    return bank < m_bankNames.Count() ? m_bankNames[bank] : YString();
}

double YMultiParameter::BankSpan() const noexcept
{
    return m_cyclicMode ? m_bankCount : m_bankCount - 1;
}

YString YMultiParameter::FirstParameterText(double x) const
{
    if (m_links.Count() == 0)
        return FormatPercent(x);
    YParameterLink* const link = m_links[0];
    const double h = m_mode == kBanks ? BankValueAt(0, x) : MapThroughFirstLink(x);
    YParameter* const target = link->HasTarget() ? m_plugin->GetLinkTarget(link->GetTarget()) : nullptr;
    return target != nullptr ? target->FormatNormalized(h) : YString();
}

int32_t YMultiParameter::NamedBank(const YString& name) const
{
    for (int32_t i = 0; i < m_bankCount; ++i)
        if (CompareNoCase(name, BankName(i)) == 0)
            return i;
    return -1;
}

int32_t YMultiParameter::MatchingBank(const YString& text) const
{
    int32_t best = 0;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < m_bankCount; ++i)
    {
        const int32_t score = YString::SimilarityScore(text, BankName(i));
        if (score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

bool YMultiParameter::ReadBankBlend(const YString& text, double& position) const
{
    // "{0}% {1}, {2}% {3}": the share of the first bank, its name, the share of the next, its name.
    const std::u16string t = text.ToStdU16();
    const std::size_t comma = t.rfind(u", ");
    const std::size_t firstShare = t.find(u"% ");
    if (comma == std::u16string::npos || firstShare == std::u16string::npos || firstShare > comma)
        return false;
    const std::size_t secondShare = t.find(u"% ", comma + 2);
    if (secondShare == std::u16string::npos)
        return false;
    const double share = YString(t.substr(comma + 2, secondShare - comma - 2)).ToDouble();
    if (!(share >= 0.0 && share <= 100.0))
        return false;
    const YString first(t.substr(firstShare + 2, comma - firstShare - 2));
    const YString second(t.substr(secondShare + 2));
    const int32_t pairs = m_cyclicMode ? m_bankCount : m_bankCount - 1;
    for (int32_t i = 0; i < pairs; ++i)
        if (CompareNoCase(first, BankName(i)) == 0 && CompareNoCase(second, BankName(i + 1)) == 0)
        {
            position = i + share / 100.0;
            return true;
        }
    return false;
}

YString YMultiParameter::InterpolatedBankText(double p, bool logarithmic) const
{
    const int32_t i = std::max(std::min(static_cast<int32_t>(std::floor(p)), m_bankCount - 1), 0);
    const YString first = BankName(i);
    const YString second = BankName(i + 1);
    if (!IsNumericName(first) || !IsNumericName(second))
        return BankName(std::max(static_cast<int32_t>(std::nearbyint(p)), 0));
    const double a = first.ToDouble();
    const double b = second.ToDouble();
    const double d = p - i;
    double shown = a + d * (b - a);
    if (logarithmic)
    {
        const double from = std::max(a, 1e-10);
        shown = from * std::pow(std::max(b, 1e-10) / from, d);
    }
    const double magnitude = std::fabs(shown);
    YString text = NumberText(shown, magnitude >= 1000.0 ? 0 : (magnitude >= 100.0 ? 1 : 2));
    if (shown > 1e-4 && (first[0] == u'+' || second[0] == u'+'))
    {
        YString withSign = YString::FromLiteral("+");
        withSign.Append(text.Ref());
        text = withSign;
    }
    text.Append(UnitOf(first).Ref());
    return text;
}

YString YMultiParameter::GetValueText(double x) const
{
    if ((m_minIsOff && x <= kOffTolerance) || (m_maxIsOff && x + kOffTolerance >= 1.0) ||
        (m_originIsOff && std::fabs(m_origin - x) < kOffTolerance))
        return YString::FromLiteral("Off");
    TextGuard guard(m_displayBusy);
    if (!guard.Taken())
        return FormatPercent(x);
    bool stepped = false;
    if (!IsContinuous())
    {
        const int32_t n = m_stepCount.Value().Get();
        if (n >= 2)
        {
            x = std::nearbyint(x * (n - 1)) / (n - 1);
            stepped = true;
        }
    }
    const double p = x * BankSpan();
    if (m_mode != kBanks)
    {
        switch (m_valueMode)
        {
        case kValueModeExpression:
            return RenderTemplate(x);
        case kValueModeFirstParameter:
            return FirstParameterText(x);
        case kValueModeSigned:
            return FormatPercentSigned(2.0 * x - 1.0);
        default:
            return FormatPercent(x);
        }
    }
    const auto nearestName = [&] { return BankName(std::max(static_cast<int32_t>(std::nearbyint(p)), 0)); };
    switch (m_valueMode)
    {
    case kValueModeSigned:
        return FormatPercentSigned(2.0 * x - 1.0);
    case kValueModeExpression:
        return RenderTemplate(x);
    case kValueModeFirstParameter:
        return FirstParameterText(x);
    case kValueModeBankName:
        return nearestName();
    case kValueModeBankNamesPercents:
    {
        int32_t i = static_cast<int32_t>(std::floor(p));
        double f = p - i;
        if (f > 0.999)
        {
            ++i;
            f = 0.0;
        }
        const YString first = i >= 0 ? BankName(i) : YString();
        if (f < 0.001)
            return first;
        YFormatter text(YString::FromLiteral("{0}% {1}, {2}% {3}"));
        text.ArgInt(static_cast<int64_t>(std::nearbyint(100.0 - 100.0 * f)))
            .Arg(first.Ref())
            .ArgInt(static_cast<int64_t>(std::nearbyint(100.0 * f)))
            .Arg(BankName(i + 1).Ref());
        return text.GetResult();
    }
    case kValueModeInterpolated:
    case kValueModeInterpolatedLog:
        if (m_guiAllowSteppedContinous && !(m_plugin != nullptr && m_plugin->IsContinuousControlOn()) && !stepped)
            return nearestName();
        return InterpolatedBankText(p, m_valueMode == kValueModeInterpolatedLog);
    case kValueModeBankNumber:
        return NumberText(p + 1.0, 2);
    case kValueModeBankNumberAndName:
    {
        YString text = NumberText(p + 1.0, 2);
        text.Append(YString::FromLiteral(" ").Ref());
        text.Append(nearestName().Ref());
        return text;
    }
    default:
        return FormatPercent(x);
    }
}

double YMultiParameter::ParseValueText(const YString& text) const
{
    bool accepted = false;
    return ReadPosition(text, accepted);
}

bool YMultiParameter::ReadValueText(const YString& text, double& position) const
{
    bool accepted = false;
    const double read = ReadPosition(text, accepted);
    if (accepted)
        position = read;
    return accepted;
}

double YMultiParameter::ReadPosition(const YString& text, bool& accepted) const
{
    accepted = false;
    TextGuard guard(m_parseBusy);
    if (!guard.Taken())
        return 0.0;
    accepted = true;
    const double span = BankSpan();
    // A number alone, or with the "%" the percent modes show; a host's text of another form is
    // read as far as it is a number.
    const auto number = [&] {
        double n = 0.0;
        const bool percents = m_valueMode < kValueModeFirstParameter;
        if (!(percents ? ReadTypedNumber(text, {{"%", 1.0}, {"", 1.0}}, n) : ReadTypedNumber(text, {{"", 1.0}}, n)))
        {
            accepted = false;
            n = text.ToDouble();
        }
        // Not-a-number is no reading; an infinity reads as the end of the range it points to.
        if (std::isnan(n))
        {
            accepted = false;
            return 0.0;
        }
        return n;
    };
    const auto targetParse = [&]() -> double {
        YParameterLink* const link = m_links[0];
        YParameter* const target = link->HasTarget() ? m_plugin->GetLinkTarget(link->GetTarget()) : nullptr;
        const YValue* const value = target != nullptr ? target->GetValueObject() : nullptr;
        double plain = 0.0;
        accepted = value != nullptr ? value->AcceptsDisplayText(text)
                                    : target != nullptr && ReadTypedNumber(text, {{"", 1.0}}, plain);
        return target != nullptr ? Clamp01(target->ParseNormalized(text)) : 0.0;
    };
    // The best-matching bank, accepted when any name matches the text at all.
    const auto matchingBank = [&] {
        const int32_t bank = MatchingBank(text);
        accepted = m_bankCount > 0 && YString::SimilarityScore(text, BankName(bank)) > 0;
        return bank;
    };
    if (m_mode == kBanks && span > 0.0)
    {
        switch (m_valueMode)
        {
        case kValueModeFirstParameter:
        {
            if (m_links.Count() == 0)
                break;
            double t = targetParse();
            YParameterLink* const link = m_links[0];
            if (link->IsShapeEnabled())
                t = InverseShape(*link, t);
            if (m_bankCount < 2)
                break;
            const LinkBanks* banks = m_linkBanks.Count() > 0 ? m_linkBanks[0].get() : nullptr;
            const auto bankValue = [&](int32_t i) { return banks != nullptr ? banks->values[i % m_bankCount] : 0.5; };
            const int32_t pairs = m_cyclicMode ? m_bankCount : m_bankCount - 1;
            for (int32_t i = 0; i < pairs; ++i)
            {
                const double a = bankValue(i);
                const double b = bankValue(i + 1);
                if (std::min(a, b) <= t + kTolerance && t <= std::max(a, b) + kTolerance)
                {
                    const double f = std::fabs(a - b) < kTolerance ? 0.0 : (t - a) / (b - a);
                    return Clamp01((i + f) / span);
                }
            }
            break;
        }
        case kValueModeBankName:
            return Clamp01(matchingBank() / span);
        case kValueModeBankNamesPercents:
        {
            // The texts this mode shows read back: a bank's name, a blend of two, else (as typed)
            // a bank number, or the name that matches best.
            const int32_t named = NamedBank(text);
            if (named >= 0)
                return Clamp01(named / span);
            double position = 0.0;
            if (ReadBankBlend(text, position))
                return Clamp01(position / span);
            // "-nan" begins as a number does but names none: it is matched as a word.
            if (IsNumericName(text) && !std::isnan(text.ToDouble()))
                return Clamp01((number() - 1.0) / span);
            return Clamp01(matchingBank() / span);
        }
        case kValueModeBankNumber:
        case kValueModeBankNumberAndName:
        {
            // The bank number leads the texts these modes show.
            const double bank = text.ToDouble();
            accepted = IsNumericName(text) && !std::isnan(bank);
            return Clamp01(((accepted ? bank : 0.0) - 1.0) / span);
        }
        case kValueModeInterpolated:
        case kValueModeInterpolatedLog:
        {
            const double v = number();
            for (int32_t i = 0; i + 1 < m_bankCount; ++i)
            {
                const double a = BankName(i).ToDouble();
                const double b = BankName(i + 1).ToDouble();
                double r = 0.0;
                if (m_valueMode == kValueModeInterpolated)
                {
                    // Banks of (nearly) one number give no position between them: the pair is skipped.
                    if (std::fabs(b - a) < 1e-8)
                        continue;
                    r = (v - a) / (b - a);
                }
                else
                {
                    const double from = std::max(a, 1e-10);
                    const double to = std::log(std::max(b, 1e-10) / from);
                    if (std::fabs(to) < 1e-12)
                        continue;
                    r = std::log(std::max(v, 1e-10) / from) / to;
                }
                if (r + kTolerance >= 0.0 && r <= 1.0000000001)
                    return Clamp01((i + r) / span);
            }
            break;
        }
        default:
            break;
        }
    }
    switch (m_valueMode)
    {
    case kValueModeExpression:
        return ToValue(text);
    case kValueModeFirstParameter:
    {
        if (m_links.Count() == 0)
            break;
        // A value beyond what the link reaches is read as the nearer end: the bisection only
        // brackets values between the link's two ends.
        const double lower = MapThroughFirstLink(0.0);
        const double upper = MapThroughFirstLink(1.0);
        const double t = std::clamp(targetParse(), std::min(lower, upper), std::max(lower, upper));
        return InvertByBisection([this](double x) { return MapThroughFirstLink(x); }, t);
    }
    case kValueModeSigned:
        // Divided rather than multiplied by the share of a percent, so that a percent names the
        // nearest position to it ("70 %" is 0.7, not one step above).
        return number() / 200.0 + 0.5;
    default:
        break;
    }
    return number() / 100.0;
}

double YMultiParameter::InverseShape(YParameterLink& link, double y)
{
    return InvertByBisection([&link](double x) { return link.EvaluateShape(x); }, y);
}

YString YMultiParameter::RenderTemplate(double x) const
{
    if (!m_textEvaluator)
        m_textEvaluator = std::make_unique<YMultiParameterTextEvaluator>();
    m_textEvaluator->CompileTemplate(m_vmExpression);
    return m_textEvaluator->RenderTemplate(x, m_sampleRate);
}

double YMultiParameter::ToValue(const YString& text) const
{
    if (!m_textEvaluator)
        m_textEvaluator = std::make_unique<YMultiParameterTextEvaluator>();
    return m_textEvaluator->ToValue(m_vmExpressionToValue, text, m_sampleRate);
}

YString YMultiParameter::GetHelpText() const
{
    YString text = m_info;
    // Editor modes 31 and 32 keep a caption before their markup: only the markup explains.
    if (m_guiEditorMode == kEditorModeMarkupInfo || m_guiEditorMode == kEditorModeMarkupInfo + 1)
    {
        const int32_t markup = text.FindNoCase(YString::FromLiteral("<"), 0);
        if (markup < 0)
            return YString();
        text.Delete(0, markup);
    }
    // "#key": the text of the GUI text table.
    if (text.Length() > 0 && text[0] == u'#')
        text = YGUIResources::Get().GetText(text.Mid(1, text.Length()).Ref());
    if (text.FindNoCase(YString::FromLiteral("<"), 0) >= 0 && text.FindNoCase(YString::FromLiteral(">"), 0) >= 0)
        return text;
    text.ReplaceAll(u'\n', YString::FromLiteral("<p>"));
    return text;
}
