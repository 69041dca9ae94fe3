#include "modulation/multiparameters/YMultiParameter.h"

#include "foundation/core/YException.h"
#include "foundation/core/YLockRelease.h"
#include "foundation/core/YScopedLock.h"
#include "foundation/core/YTryLock.h"
#include "modulation/multiparameters/XYPadBankWeights.h"
#include "foundation/core/YGlobalRandom.h"
#include "modulation/links/YParameterLink.h"
#include "modulation/links/YParameterLinkHost.h"
#include "modulation/multiparameters/YMultiParameterTextEvaluator.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

namespace
{

// Flag word bit 7 of a parameter, cleared on every parameter of a multiparameter.
constexpr uint32_t kFlagBit7 = 0x80;
// The three low bits of an integer value's flag byte, cleared on the step count.
constexpr uint8_t kIntegerLowFlags = 0x07;

/// Releases the propagation guard on every way out.
class BusyGuard
{
public:
    explicit BusyGuard(std::atomic<int32_t>& busy) noexcept : m_busy(busy) {}
    ~BusyGuard() { m_busy.store(0); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    std::atomic<int32_t>& m_busy;
};



} // namespace

// ---- construction and reset ---------------------------------------------------------------------

YMultiParameter::YMultiParameter(YParameterLinkHost* plugin) : YPluginSectionBase(plugin), m_value(*this)
{
    Reset();
    m_value.ChangedEvent().AddListener(this, &YMultiParameter::OnValueChanged);
}

YMultiParameter::~YMultiParameter()
{
    // The plug-in counts no pending links of a multiparameter that is gone.
    SetLinksPending(false);
}

void YMultiParameter::Reset()
{
    DeleteLinks();
    m_linkBanks.Clear();
    m_enabled.Init(nullptr, YString::FromLiteral("Enabled"), YString(), YString(), false, true);
    m_enabled.SetFlag(kFlagBit7, false);
    m_visible.Init(nullptr, YString::FromLiteral("Visible"), YString(), YString(), false, true);
    m_visible.SetFlag(YParameterBase::kHostVisible | kFlagBit7, false);
    m_smoothed.Set(0.5);

    YValueDouble& value = m_value.Value();
    value.SetMinMax(0.0, 1.0);
    value.SetDefault(0.5);
    value.Reference().Set(0.5);
    m_value.Init(nullptr, YString::FromLiteral("Value"), YString(), YString());
    m_origin = 0.0;
    value.SetOrigin(0.0);
    m_value.SetFlag(YParameterBase::kFine, true);
    SetIndex(m_index);

    YValueDouble& speed = m_speed.Value();
    speed.SetMinMax(0.0, 10.0);
    speed.SetDefault(0.0);
    speed.Reference().Set(0.0);
    m_speed.Init(nullptr, YString::FromLiteral("Speed"), YString(), YString());
    m_speed.SetFlag(kFlagBit7, false);

    YValueDouble& switchTime = m_switchTime.Value();
    switchTime.SetMinMax(0.0, 60.0);
    switchTime.SetDefault(0.0);
    switchTime.Reference().Set(0.0);
    m_switchTime.Init(nullptr, YString::FromLiteral("Switch time"), YString(), YString());
    m_switchTime.SetFlag(kFlagBit7, false);

    YValueInt& steps = m_stepCount.Value();
    steps.SetMinMax(1, 1000);
    steps.SetDefault(1);
    steps.Reference().Set(1);
    steps.SetFlags(static_cast<uint8_t>(steps.GetFlags() & ~kIntegerLowFlags));
    m_stepCount.SetNames(nullptr, YString::FromLiteral("Step count"), YString(), YString());
    m_stepCount.SetFlag(kFlagBit7, false);

    m_mode = kNormal;
    NoteKindChanged();
    m_randomizer = false;
    m_actLikeRandomizer = false;
    m_xyPad4Banks = false;
    m_xyRatioPower = 3.0;
    m_bankValuePower = 1.0;
    m_switching = false;
    m_valueMode = 0;
    m_minIsOff = false;
    m_maxIsOff = false;
    m_originIsOff = false;
    m_switchPosition = 0.0;
    m_switchDirection = 0.0;
    NoteSwitchWrite();
    m_lastTriggerValue = 0.0;
    ResetBanks();

    m_name = YString();
    m_group = YString();
    m_info = YString();
    m_vmExpression = YString();
    m_vmExpressionToValue = YString();
    m_defaultValue = 0.5;
    m_guiEditorMode = 0;
    m_guiPanelType = 0;
    m_guiSameRow = false;
    m_guiSeparateCollapse = false;
    m_guiCollapsed = false;
    m_guiResizable = true;
    m_guiResizableY = false;
    m_guiShowName = true;
    m_guiAllowSteppedContinous = false;
    m_guiFineControl = false;
    m_guiAdvanced = false;
    m_guiRandomizable = true;
    m_machineLearningEnable = true;
    m_guiFuncDisabled = false;
    m_storable = true;
    m_storableInPresets = true;
    m_controlsMPs = false;
    m_generateDoc = true;
    m_guiColor = UnsetColor();
    m_guiGroupColor = UnsetColor();
    m_guiSelectedTab = 0;
    m_parameterRangesEnabled = false;
    UpdateValueSteps();
}

void YMultiParameter::ResetBanks()
{
    m_bankCount = 4;
    m_cyclicMode = false;
    m_bankNames.Clear();
    m_bankCheckNames.Clear();
    for (int32_t i = 0; i < m_bankCount; ++i)
    {
        m_bankNames.Add(YString());
        m_bankCheckNames.Add(YString());
    }
}

void YMultiParameter::SetIndex(int32_t index)
{
    m_index = index;
    YString name = YString::FromLiteral("Param ");
    YString number;
    number.FromInteger(index + 1, 10, 0, u' ');
    name.Append(number);
    m_value.SetNames(nullptr, name, YString(), YString());
    m_value.SetShortName(name);
}

void YMultiParameter::Clear()
{
    Reset();
}

void YMultiParameter::SetValue(double value)
{
    if (m_value.SetNormalized(m_value.Value().ToNormalized(value)))
        m_value.OnChanged(m_value.YParameterDouble::GetNormalized());
}

bool YMultiParameter::IsContinuous() const
{
    return m_guiAllowSteppedContinous && m_plugin != nullptr && m_plugin->IsContinuousControlOn();
}

int32_t YMultiParameter::GetEditorStepCount() const
{
    if (m_mode == kSwitch || m_mode == kTrigger)
        return 2;
    if (m_mode == kBanks && m_guiEditorMode >= 9 && m_guiEditorMode <= 15)
        return m_cyclicMode ? m_bankCount + 1 : m_bankCount;
    if (IsContinuous())
        return 0;
    const int32_t n = m_stepCount.Value().Get();
    return n >= 3 ? n : 0;
}

void YMultiParameter::UpdateValueSteps()
{
    YValueDouble& value = m_value.Value();
    double inc = (value.GetMax() - value.GetMin()) * (m_guiFineControl ? 2.5e-5 : 2.5e-4);
    if (!(inc > 0.0))
        inc = 1.0;
    value.SetIncrements(inc, inc * 10.0);
    value.SetSteps(IsContinuous() ? 0 : m_stepCount.Value().Get());
}

void YMultiParameter::NotifyValueGUI()
{
    m_value.NotifyGUI();
}

void YMultiParameter::OnValueChanged(const YParameterEventArgs&)
{
    UpdateLinks(false, false);
}

// ---- per-block update ---------------------------------------------------------------------------

void YMultiParameter::Setup(double sampleRate)
{
    if (sampleRate > 0.0)
        m_sampleRate = sampleRate;
    Prepare();
}

void YMultiParameter::Prepare()
{
    // A set-up ends a glide at its goal: the targets take the value the glide was heading for,
    // or a value set while no blocks ran (a loaded state) would never reach them.
    const bool gliding = IsGliding();
    m_smoothed.Set(GetValue());
    m_switching = false;
    m_switchPosition = GetValue() >= 0.5 ? 1.0 : 0.0;
    NoteSwitchWrite();
    UpdateValueSteps();
    if (gliding)
        UpdateLinks(false, true);
    // A meter shows what its source reads from here on, not a value of its own: until a block has
    // run, that is the silence the module's meter starts from.
    UpdateMeter();
}

void YMultiParameter::BindRunState(double* value, double* smoothed, std::atomic<uint32_t>* writes) noexcept
{
    YValueReference<double>& v = m_value.Value().Reference();
    *value = v.Get();
    v.Bind(value);
    *smoothed = m_smoothed.Get();
    m_smoothed.Bind(smoothed);
    v.CountWrites(writes);
    m_smoothed.CountWrites(writes);
    m_runWrites = writes;
    m_runCounting.store(writes != nullptr, std::memory_order_relaxed);
}

void YMultiParameter::CountRunWrites(bool counted) noexcept
{
    m_value.Value().Reference().SetCounting(counted);
    m_smoothed.SetCounting(counted);
    m_runCounting.store(counted && m_runWrites != nullptr, std::memory_order_relaxed);
}

bool YMultiParameter::IsTimeDependent() const
{
    if (GetLinkCount() == 0)
        return false;
    switch (m_mode)
    {
    case kNormal:
    case kBanks:
        return m_speed.Value().Get() > kTolerance;
    case kSwitch:
        return m_switchTime.Value().Get() > kTolerance;
    case kTrigger:
    case kMeter:
        return true;
    default:
        return false;
    }
}

void YMultiParameter::StartSwitch(bool wanted)
{
    m_switching = true;
    m_switchDirection = wanted ? 1.0 : -1.0;
    NoteSwitchWrite();
    YValueDouble& v = m_value.Value();
    v.Reference().Set(std::clamp(wanted ? 1.0 : 0.0, v.GetMin(), v.GetMax()));
    v.SetChanged(1);
}

void YMultiParameter::UpdateBlock(int32_t frames)
{
    if (m_mode == kMeter)
        return;
    // The editor or a settings load may hold the plug-in's lock object or the link list: this
    // block then leaves every value as it was, and the next block moves on.
    std::optional<YTryLock> pluginLock;
    if (m_plugin != nullptr)
    {
        pluginLock.emplace(m_plugin->GetLinkLock());
        if (!pluginLock->Held())
            return;
    }
    const YTryLock sectionLock(m_sectionLock);
    if (!sectionLock.Held())
        return;
    const YBlockUpdateMark::Scope scope(BlockUpdateMark());
    const double rate = m_sampleRate;
    if (m_switching)
    {
        // Every step of a transition writes the switch state.
        NoteSwitchWrite();
        m_switchPosition += frames * m_switchDirection / std::max(rate * m_switchTime.Value().Get(), kTolerance);
        if (m_switchPosition < 0.0)
        {
            m_switchPosition = 0.0;
            m_switching = false;
        }
        else if (m_switchPosition > 1.0)
        {
            m_switchPosition = 1.0;
            if (m_mode == kTrigger)
            {
                // The trigger runs back down while its Value already reads 0.
                m_switchDirection = -m_switchDirection;
                YValueDouble& v = m_value.Value();
                v.Reference().Set(std::clamp(0.0, v.GetMin(), v.GetMax()));
                v.SetChanged(1);
            }
            else
            {
                m_switching = false;
            }
        }
    }
    else
    {
        // Links an earlier block could not reach take the value in force now.
        const bool pending = LinksPending();
        const bool gliding = IsGlidingKind() && IsGliding();
        if (!gliding && !pending)
            return;
        const double speed = m_speed.Value().Get();
        if (gliding && speed > kTolerance)
        {
            const double step = frames / (speed * rate);
            m_smoothed.Set(m_smoothed.Get() + std::clamp(GetValue() - m_smoothed.Get(), -step, step));
        }
    }
    if (!UpdateLinks(false, false))
        NotifyValueGUI();
}

void YMultiParameter::Settle()
{
    if (m_mode == kMeter || !IsGlidingKind() || !IsGliding())
        return;
    std::optional<YTryLock> pluginLock;
    if (m_plugin != nullptr)
    {
        pluginLock.emplace(m_plugin->GetLinkLock());
        if (!pluginLock->Held())
            return;
    }
    const YTryLock sectionLock(m_sectionLock);
    if (!sectionLock.Held())
        return;
    const YBlockUpdateMark::Scope scope(BlockUpdateMark());
    if (!UpdateLinks(false, true))
        NotifyValueGUI();
}

// ---- propagation --------------------------------------------------------------------------------

bool YMultiParameter::UpdateLinks(bool notify, bool force)
{
    int32_t expected = 0;
    if (!m_busy.compare_exchange_strong(expected, 1))
        return false;
    BusyGuard guard(m_busy);
    if (m_mode == kMeter)
        return false;
    if (!m_guiFuncDisabled && !m_enabled.IsOn())
        return false;

    YMultiParameter* pad = XYPadOwner();
    if (pad != nullptr)
    {
        // This multiparameter is the Y axis of the previous one's pad, which drives the links.
        pad->UpdateLinks(false, force);
        m_smoothed.Set(GetValue());
    }
    else
    {
        PropagateValue(force);
    }
    if (notify)
        m_value.ApplyChange(true, true, true);
    NotifyValueGUI();

    // Dependents are updated after both locks are released; a per-block update only tries the list.
    const bool wait = !BlockUpdateMark().IsCurrent();
    if (!m_dependentsLock.Lock(wait, YLock::kShared))
        return true;
    const YLockRelease release(m_dependentsLock, YLock::kShared);
    if (m_plugin != nullptr)
    {
        for (int32_t dependent : m_dependents)
        {
            if (YMultiParameter* other = m_plugin->GetMultiParameter(dependent))
                other->UpdateLinks(false, false);
        }
    }
    return true;
}

YMultiParameter* YMultiParameter::XYPadOwner() const
{
    if (m_index < 1 || m_plugin == nullptr)
        return nullptr;
    YMultiParameter* previous = m_plugin->GetMultiParameter(m_index - 1);
    return previous != nullptr && previous->HasXYPad() ? previous : nullptr;
}

bool YMultiParameter::HasXYPad() const
{
    return m_mode == kBanks && m_bankCount >= 3 && m_xyPad4Banks && m_plugin != nullptr &&
           m_index + 1 < m_plugin->GetMultiParameterCount();
}

void YMultiParameter::PropagateValue(bool force)
{
    double v = 0.0;
    if (m_mode == kTrigger)
        v = m_switchPosition;
    else if (m_mode == kSwitch)
        v = m_switchTime.Value().Get() > kTolerance ? m_switchPosition : GetValue();
    else
    {
        const double t = GetValue();
        if (!force && std::fabs(m_smoothed.Get() - t) >= kTolerance && m_speed.Value().Get() > kTolerance)
            v = m_smoothed.Get();
        else
        {
            m_smoothed.Set(t);
            v = t;
        }
    }
    const int32_t n = m_stepCount.Value().Get();
    if (!IsContinuous() && n >= 2)
        v = std::nearbyint(v * (n - 1)) / (n - 1);

    // The pass now starting applies the value in force, so an earlier pass that was kept out is
    // made good by it; a pass kept out again marks the links pending once more.
    SetLinksPending(false);
    if (BlockUpdateMark().IsCurrent())
    {
        // Per-block updates never wait: busy locks leave the links where they are until the next
        // block or the interface's timer applies the value.
        std::optional<YTryLock> pluginLock;
        if (m_plugin != nullptr)
        {
            pluginLock.emplace(m_plugin->GetLinkLock());
            if (!pluginLock->Held())
            {
                SetLinksPending(true);
                return;
            }
        }
        const YTryLock lock(m_sectionLock);
        if (lock.Held())
            ApplyLinks(v);
        else
            SetLinksPending(true);
        return;
    }
    YScopedLock pluginLock(m_plugin != nullptr ? &m_plugin->GetLinkLock() : nullptr);
    YScopedLock lock(m_sectionLock);
    ApplyLinks(v);
}

bool YMultiParameter::ApplyPendingLinks()
{
    if (!LinksPending())
        return false;
    UpdateLinks(false, false);
    return true;
}

void YMultiParameter::ApplyLinks(double v)
{
    const int32_t count = m_links.Count();
    YParameterLink* const first = count > 0 ? m_links[0] : nullptr;
    if (HasXYPad())
    {
        double weights[kMaxBanks];
        const YMultiParameter* y = m_plugin->GetMultiParameter(m_index + 1);
        XYPadBankWeights(m_bankCount, GetValue(), 1.0 - y->GetValue(), m_xyRatioPower, weights);
        for (int32_t j = 0; j < count; ++j)
        {
            YParameterLink* link = m_links[j];
            if (!link->IsParameterEnabled())
                continue;
            const LinkBanks* banks = j < m_linkBanks.Count() ? m_linkBanks[j].get() : nullptr;
            double s = 0.0;
            for (int32_t i = 0; i < m_bankCount; ++i)
                s += (banks != nullptr ? banks->values[i] : 0.5) * weights[i];
            if (m_bankValuePower != 1.0)
                s = std::pow(s, m_bankValuePower);
            if (link->IsShapeEnabled())
                s = link->EvaluateShape(s);
            link->ApplyToTarget(s);
        }
        return;
    }
    if (m_mode == kBanks)
    {
        const double p = v * (m_cyclicMode ? m_bankCount : m_bankCount - 1);
        const double lower = std::floor(p);
        const int32_t nearest = static_cast<int32_t>(std::nearbyint(p));
        for (int32_t j = 0; j < count; ++j)
        {
            YParameterLink* link = m_links[j];
            if (link->IsParameterEnabled())
                link->ApplyToTarget(BankValue(j, static_cast<int32_t>(lower), p - lower, nearest));
        }
        return;
    }
    const bool random = IsRandomTrigger();
    if (random)
    {
        // The randomizer fires once per rising crossing of 0.5, never while undo restores.
        const double previous = m_lastTriggerValue;
        m_lastTriggerValue = v;
        if ((m_plugin != nullptr && m_plugin->IsUndoRestoring()) || previous > 0.5 || v <= 0.5)
            return;
    }
    // A link with an expression fills its variables and evaluates under its own lock. A per-block
    // update only tries it (the steps inside then enter it again without waiting): a link that
    // the editor holds keeps its target where it was, and the links stay pending for the next
    // block or the interface's timer, which apply the value in force.
    const bool block = BlockUpdateMark().IsCurrent();
    const auto tryLink = [&](YParameterLink& link, auto&& step) {
        if (!block || !link.IsExpressionEnabled())
        {
            step();
            return;
        }
        const YTryLock held(link.GetLock());
        if (held.Held())
            step();
        else
            SetLinksPending(true);
    };
    for (int32_t j = 0; j < count; ++j)
    {
        YParameterLink& link = *m_links[j];
        tryLink(link, [&] { link.PrepareExpressionVariables(*this); });
    }
    for (int32_t j = 0; j < count; ++j)
    {
        YParameterLink& link = *m_links[j];
        if (!link.IsParameterEnabled())
            continue;
        double w = v;
        if (random)
        {
            const uint32_t u = YRandom48::Next();
            w = u == 0xFFFFFFFFu ? 0.0 : u / 4294967295.0;
        }
        tryLink(link, [&] { link.ApplyMultiParameter(w, first); });
    }
}

double YMultiParameter::MapThroughFirstLink(double x) const
{
    if (m_mode == kBanks)
        return x;
    YParameterLink* const link = m_links[0];
    double w = x;
    if (link->IsShapeEnabled())
        w = link->EvaluateShape(w);
    return link->MapRange(2.0 * w - 1.0, *link);
}

double YMultiParameter::BankValueAt(int32_t link, double x) const
{
    const double p = x * (m_cyclicMode ? m_bankCount : m_bankCount - 1);
    const double lower = std::floor(p);
    return BankValue(link, static_cast<int32_t>(lower), p - lower, static_cast<int32_t>(std::nearbyint(p)));
}

double YMultiParameter::BankValue(int32_t link, int32_t lower, double fraction, int32_t nearest) const
{
    const LinkBanks* banks = link < m_linkBanks.Count() ? m_linkBanks[link].get() : nullptr;
    const int32_t n = m_bankCount;
    auto at = [&](int32_t i) {
        if (m_cyclicMode)
            i = ((i % n) + n) % n;
        i = std::clamp(i, 0, n - 1);
        return banks != nullptr ? banks->values[i] : 0.5;
    };
    bool interpolate = banks == nullptr || banks->interpolate;
    if (m_guiAllowSteppedContinous && !(m_plugin != nullptr && m_plugin->IsContinuousControlOn()))
        interpolate = m_stepCount.Value().Get() >= 2;
    double s = 0.0;
    if (interpolate)
    {
        const double a = at(lower);
        // At the last bank of a non-cyclic set there is nothing to interpolate towards.
        s = !m_cyclicMode && lower >= n - 1 ? at(n - 1) : a + (at(lower + 1) - a) * fraction;
    }
    else
    {
        s = at(nearest);
    }
    if (m_bankValuePower != 1.0)
        s = std::pow(s, m_bankValuePower);
    // The shape is applied here once; the bank path applies no range and no second shape.
    YParameterLink* shaped = m_links[link];
    if (shaped->IsShapeEnabled())
        s = shaped->EvaluateShape(s);
    return s;
}

YMultiParameter::LinkBanks::LinkBanks()
{
    for (double& value : values)
        value = 0.5;
}

bool YMultiParameter::UpdateParameterRanges()
{
    const bool changed = YPluginSectionBase::UpdateParameterRanges();
    if (!changed || GetRangeGroup(0) == nullptr)
        return changed;
    for (int32_t i = 0; i < kRangeGroups; ++i)
    {
        RangeGroup& group = *GetRangeGroup(i);
        for (YLinkParameter* parameter : {&group.value, &group.maxValue, &group.range})
            parameter->ChangedEvent().AddListener(this, &YMultiParameter::OnRangeParameterChanged);
    }
    return true;
}

void YMultiParameter::OnRangeParameterChanged(const YParameterEventArgs&)
{
    UpdateLinks(false, false);
}

void YMultiParameter::BindLinks()
{
    YPluginSectionBase::BindLinks();
    YScopedLock lock(m_sectionLock);
    uint32_t bits = 0;
    if (IsRandomTrigger())
    {
        bits = YParameterBase::kImmediate;
    }
    else
    {
        for (YParameterLink* link : m_links)
        {
            if (!link->IsParameterEnabled() || !link->HasTarget())
                continue;
            if (YParameter* target = m_plugin->GetLinkTarget(link->GetTarget()))
                bits |= target->GetFlags() & (YParameterBase::kFine | YParameterBase::kImmediate);
        }
    }
    m_value.SetFlag(YParameterBase::kFine | YParameterBase::kImmediate, false);
    m_value.SetFlag(bits, true);
}

void YMultiParameter::UpdateMeter()
{
    if (m_mode != kMeter)
        return;
    double m = 0.0;
    {
        // The audio thread never waits for the editor's changes of the link list: while the
        // list changes, the meter shows its last value for one more block.
        const YTryLock list(m_sectionLock);
        if (!list.Held())
            return;
        YParameterLink* meter = nullptr;
        for (YParameterLink* link : m_links)
        {
            if (link->IsParameterEnabled())
            {
                meter = link;
                break;
            }
        }
        if (meter == nullptr)
            return;
        // The link's settings and expression are read under the link's own lock, which is only
        // tried: while the editor changes the link the meter keeps its last value. The
        // expression's variables are filled under it too, so no step of the meter waits for it.
        const YTryLock link(meter->GetLock());
        if (!link.Held())
            return;
        if (meter->IsExpressionEnabled())
            meter->PrepareExpressionVariables(*this);
        m = meter->MapInverse();
    }
    if (std::isnan(m))
        m = 1.0;
    YValueDouble& value = m_value.Value();
    // Written without the change event: a meter drives nothing. The GUI hears of it from the
    // timer, not from every block.
    value.Reference().Set(std::clamp(m, value.GetMin(), value.GetMax()));
    value.SetChanged(1);
    m_meterMoved.store(1, std::memory_order_release);
}

bool YMultiParameter::PostMeterIfMoved()
{
    if (m_meterMoved.load(std::memory_order_relaxed) == 0 || m_meterMoved.exchange(0, std::memory_order_acq_rel) == 0)
        return false;
    NotifyValueGUI();
    return true;
}


// ---- dependents ---------------------------------------------------------------------------------

bool YMultiParameter::AddDependent(int32_t index)
{
    YScopedLock lock(m_dependentsLock);
    for (int32_t existing : m_dependents)
    {
        if (existing == index)
            return false;
    }
    m_dependents.Add(index);
    return true;
}

void YMultiParameter::RemoveDependentAt(int32_t position)
{
    YScopedLock lock(m_dependentsLock);
    const int32_t count = m_dependents.Count();
    if (position < 0 || position >= count)
        throw YException(YString(), YString::FromLiteral("Index out of range."), 0);
    m_dependents[position] = m_dependents[count - 1];
    m_dependents.SetCount(count - 1);
}

void YMultiParameter::ClearDependents()
{
    YScopedLock lock(m_dependentsLock);
    m_dependents.Clear();
}

int32_t YMultiParameter::GetDependentCount()
{
    YScopedLock lock(m_dependentsLock, true, YLock::kShared);
    return m_dependents.Count();
}

int32_t YMultiParameter::GetDependent(int32_t position)
{
    YScopedLock lock(m_dependentsLock, true, YLock::kShared);
    return position >= 0 && position < m_dependents.Count() ? m_dependents[position] : -1;
}
