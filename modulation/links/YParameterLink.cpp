/*
 * Carries a control's number to one target parameter of the host's list and stores the link's
 * settings as XML attributes. The target's name is resolved to an index; the input then passes
 * through shape, expression and range, and WriteTarget sets the result and runs the target's
 * changed step. MapInverse goes the other way, from the target's position to a control number. The
 * lock m_lock guards the expression state, while the range values, flags and index are read
 * without it. PrepareExpressionVariables has to run before a mapping if the p and mp variables are
 * to hold current numbers.
 */
#include "modulation/links/YParameterLink.h"

#include "foundation/core/YScopedLock.h"
#include "foundation/text/YHashedName.h"
#include "modulation/links/YParameterLinkHost.h"
#include "modulation/links/YPluginSectionBase.h"
#include "parameters/base/YParameter.h"
#include "parameters/classes/YMeterParameter.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <algorithm>
#include <cmath>

namespace
{
// Differences below this count as "at the default" for the stored range values.
constexpr double kTolerance = 1e-10;

// Held to 0..1; not-a-number (which no evaluation should give) counts as 0.
double Clamp01(double x) noexcept
{
    // The negated test also catches not-a-number, for which every comparison is false. Written as
    // x <= 0.0 it would let that through, and the next line would turn it into 1.
    if (!(x > 0.0))
        return 0.0;
    return x < 1.0 ? x : 1.0;
}

// These names are the stored format: after a change to one, settings saved under the old name load
// as if the attribute were absent.
const YHashedName kParameterEnabledKey = YHashedName::FromLiteral("ParameterEnabled");
const YHashedName kParameterNameKey = YHashedName::FromLiteral("ParameterName");
const YHashedName kNameKey = YHashedName::FromLiteral("Name");
const YHashedName kValueKey = YHashedName::FromLiteral("Value");
const YHashedName kMaxValueKey = YHashedName::FromLiteral("MaxValue");
const YHashedName kRangeKey = YHashedName::FromLiteral("Range");
const YHashedName kFullRangeKey = YHashedName::FromLiteral("FullRange");
const YHashedName kInvertKey = YHashedName::FromLiteral("Invert");
const YHashedName kUseFirstRangeKey = YHashedName::FromLiteral("UseFirstRange");
const YHashedName kExpressionEnabledKey = YHashedName::FromLiteral("ParameterExpressionEnabled");
const YHashedName kExpressionPostProcessKey = YHashedName::FromLiteral("ParameterExpressionPostProcess");
const YHashedName kExpressionKey = YHashedName::FromLiteral("ParameterExpression");
const YHashedName kShapeEnabledKey = YHashedName::FromLiteral("ShapeEnabled");
const YHashedName kValueBackupKey = YHashedName::FromLiteral("ValueBackup");
/// The value backup of a link that has none.
constexpr double kNoBackup = -1.0;

const YString& ShapeElementName()
{
    static const YString name = YString::FromLiteral("Shape");
    return name;
}

void WriteBool(YXMLNode& node, const YHashedName& key, bool on)
{
    // Off is stored as no attribute, so the matching ReadBool must be given false for absent.
    // ParameterEnabled works the other way round: only its 0 is written, and absent means on.
    if (on)
        node.SetAttribute(key, YVariant(static_cast<int8_t>(1)));
}

bool ReadBool(YXMLNode& node, const YHashedName& key, bool absent)
{
    // GetAttribute takes no key and reads the attribute that HasAttribute has just found, so no
    // other lookup on the node may come between the two.
    return node.HasAttribute(key) ? node.GetAttribute().GetBool() : absent;
}

void WriteRange(YXMLNode& node, const YHashedName& key, double value, double standard)
{
    // The standard here must equal the one ReadRange is given for the same key, or a value left
    // out on saving would load as a different number.
    if (std::fabs(value - standard) >= kTolerance)
        node.SetAttribute(key, YVariant(value));
}

// A stored range value, held to 0..1; absent or not a number: the stored default.
double ReadRange(YXMLNode& node, const YHashedName& key, double standard)
{
    if (!node.HasAttribute(key))
        return standard;
    const double value = node.GetAttribute().GetDouble();
    // Not-a-number is tested before clamping, since Clamp01 would make it 0 instead of the stored
    // default.
    return std::isnan(value) ? standard : Clamp01(value);
}

// Two texts that are equal without regard to case and accents.
bool SameNoCase(const YString& a, const YString& b) noexcept
{
    // The comparison covers only the length of a, so the lengths are checked first; otherwise "x"
    // would equal "xy".
    return a.Length() == b.Length() && a.CompareNoCase(0, b, 0, a.Length()) == 0;
}
} // namespace

// The two range parameters keep the address of m_target, so the link must stay where it is in
// memory. A new link starts with Value 0, while a stored link without that attribute loads 0.5; a
// new link therefore saves its 0 explicitly.
YParameterLink::YParameterLink(YParameterLinkHost* plugin)
    : m_plugin(plugin), m_value(YString::FromLiteral("Value"), 0.0, &m_target),
      m_maxValue(YString::FromLiteral("MaxValue"), 1.0, &m_target),
      m_range(YValueReference<double>(1.0), 0.0, 1.0), m_parameterExpression(YString::FromLiteral("x"))
{
    m_value.SetPlugin(plugin);
    m_maxValue.SetPlugin(plugin);
    m_range.SetId(YString::FromLiteral("Range"));
    // The other two set their applied number in their own constructor; this plain parameter needs
    // the call to bring it to 1.
    m_range.SyncApplied();
}

YParameterLink::~YParameterLink() = default;

YParameterLink::ShapeCurve::ShapeCurve(int32_t version) : points(version)
{
    points.Reset(0.0, 1.0);
    curve.Build(points, false, true);
}

void YParameterLink::SetPlugin(YParameterLinkHost* plugin) noexcept
{
    // The range parameters look the target up through their own host pointer, so all three must
    // change together. The index is not looked up again here; that takes ResolveName or
    // ResolveTarget.
    m_plugin = plugin;
    m_value.SetPlugin(plugin);
    m_maxValue.SetPlugin(plugin);
}

void YParameterLink::SetRangeNumber(YParameterDouble& parameter, double value) noexcept
{
    // The range parameters span 0..1 with the identity curve: the normalised view is the number.
    parameter.Value().SetNormalized(value);
    parameter.SyncApplied();
}

void YParameterLink::SetShapeEnabled(bool on)
{
    // The shape is made before the flag goes on. Switching off clears only the flag, so the points
    // are still there when it is switched on again.
    if (on)
        MadeShape();
    m_shapeEnabled = on ? 1 : 0;
}

void YParameterLink::RebuildShape()
{
    // EvaluateShape reads the built curve, not the points, so edited points have no effect until
    // this has run.
    ShapeCurve& shape = MadeShape();
    shape.curve.Build(shape.points, false, true);
}

double YParameterLink::EvaluateShape(double x) noexcept
{
    // The default line from (0, 0) to (1, 1), which holds its end values outside them, is x held
    // to 0..1 (the tests compare it with a built one).
    ShapeCurve* const shape = m_shape.Find();
    return shape != nullptr ? shape->curve.Evaluate(x) : std::clamp(x, 0.0, 1.0);
}

// Saving leaves out what equals its default, and loading fills the same default in, so both halves
// must change together. Loading may throw from the expression's compilation.
void YParameterLink::Store(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        if (m_parameterEnabled == 0)
            node.SetAttribute(kParameterEnabledKey, YVariant(static_cast<int8_t>(0)));
        node.SetAttribute(kParameterNameKey, YVariant(m_parameterName));
        if (m_name.Length() != 0)
            node.SetAttribute(kNameKey, YVariant(m_name));
        WriteRange(node, kValueKey, GetValue(), 0.5);
        WriteRange(node, kMaxValueKey, GetMaxValue(), 1.0);
        WriteRange(node, kRangeKey, GetRange(), 1.0);
        node.SetAttribute(kFullRangeKey, YVariant(m_fullRange));
        WriteBool(node, kInvertKey, m_invert != 0);
        WriteBool(node, kUseFirstRangeKey, m_useFirstRange != 0);
        WriteBool(node, kExpressionEnabledKey, m_expressionEnabled != 0);
        WriteBool(node, kExpressionPostProcessKey, m_expressionPostProcess != 0);
        // Case is ignored: "X" is left out as well and comes back as "x".
        if (!SameNoCase(m_parameterExpression, YString::FromLiteral("x")))
            node.SetAttribute(kExpressionKey, YVariant(m_parameterExpression));
        WriteBool(node, kShapeEnabledKey, m_shapeEnabled != 0);
        if (m_shapeEnabled != 0)
            Shape().Store(context.Nested(node.GetOrAddSubItem(ShapeElementName())), true);
        return;
    }

    m_parameterEnabled = ReadBool(node, kParameterEnabledKey, true) ? 1 : 0;
    m_parameterName = node.HasAttribute(kParameterNameKey) ? node.GetAttribute().GetString() : YString();
    // A link without a name is switched off and loading stops here, so the remaining settings keep
    // the values they had before.
    if (m_parameterName.Length() == 0)
    {
        m_parameterEnabled = 0;
        m_target = 0;
        return;
    }
    ResolveName();
    m_name = node.HasAttribute(kNameKey) ? node.GetAttribute().GetString() : YString();
    SetValue(ReadRange(node, kValueKey, 0.5));
    SetMaxValue(ReadRange(node, kMaxValueKey, 1.0));
    SetRange(ReadRange(node, kRangeKey, 1.0));
    m_fullRange = node.HasAttribute(kFullRangeKey) ? node.GetAttribute().GetInt() : kSymmetric;
    m_invert = ReadBool(node, kInvertKey, false) ? 1 : 0;
    m_useFirstRange = ReadBool(node, kUseFirstRangeKey, false) ? 1 : 0;
    m_expressionEnabled = ReadBool(node, kExpressionEnabledKey, false) ? 1 : 0;
    m_expressionPostProcess = ReadBool(node, kExpressionPostProcessKey, false) ? 1 : 0;
    m_parameterExpression =
        node.HasAttribute(kExpressionKey) ? node.GetAttribute().GetString() : YString::FromLiteral("x");
    // The flag goes on only after the points are loaded and the curve is built, so an exception
    // from either leaves the shape off.
    m_shapeEnabled = 0;
    if (YXMLNode* shape = node.FindSubItem(ShapeElementName()))
    {
        if (ReadBool(node, kShapeEnabledKey, false))
        {
            Shape().Store(context.Nested(shape), true);
            RebuildShape();
            m_shapeEnabled = 1;
        }
    }
    // Comes last because a text that does not parse throws; by then all the other settings are in
    // place.
    if (m_expressionEnabled != 0)
        CompileExpression(false);
}

void YParameterLink::StoreWithBackup(const YStoreContext& context)
{
    YXMLNode& node = *context.m_node;
    if (context.IsSaving())
    {
        Store(context);
        if (std::fabs(m_valueBackup - kNoBackup) >= kTolerance)
            node.SetAttribute(kValueBackupKey, YVariant(m_valueBackup));
        return;
    }
    // Loading runs this on both paths. When Store throws over a bad expression, the backup is
    // still read before the exception goes on, so no backup from an earlier state remains. An
    // absent or non-finite number counts as no backup.
    const auto loadBackup = [&] {
        m_valueBackup = kNoBackup;
        if (node.HasAttribute(kValueBackupKey))
        {
            const double stored = node.GetAttribute().GetDouble();
            if (std::isfinite(stored))
                m_valueBackup = stored;
        }
    };
    try
    {
        Store(context);
    }
    catch (...)
    {
        loadBackup();
        throw;
    }
    loadBackup();
}

void YParameterLink::ResolveName()
{
    if (m_plugin == nullptr)
    {
        m_target = -1;
        return;
    }
    // The lookup may overwrite m_parameterName, so a copy keeps the name as it was asked for,
    // which is the one the log gets.
    const YString asked = m_parameterName;
    m_target = m_plugin->FindParameterByName(asked, &m_parameterName);
    // A name that matches nothing must not fall back on some other parameter: the link keeps no
    // target, so it leaves every parameter alone, and the miss goes to the replacement log.
    if (m_target < 0 || m_target >= m_plugin->GetLinkTargetCount())
    {
        m_target = -1;
        m_plugin->ReportUnresolvedParameter(asked);
        return;
    }
    // A meter the link reaches (a meter macro control reads it) keeps moving without an editor.
    if (auto* meter = dynamic_cast<YMeterParameter*>(m_plugin->GetLinkTarget(m_target)))
        meter->MarkRead();
}

// True means only that there was a name to look up; HasTarget tells whether it led to a parameter.
bool YParameterLink::ResolveTarget()
{
    if (m_parameterName.Length() == 0)
    {
        // Index 0 is an ordinary place in the host list, so the cleared flag is what marks the
        // link as off. Target and WriteTarget do not look at that flag, so a caller has to check
        // it first.
        m_parameterEnabled = 0;
        m_target = 0;
        return false;
    }
    ResolveName();
    return true;
}

void YParameterLink::CompileExpression(bool lockHeld)
{
    // With lockHeld the caller already owns m_lock, and the guard is given null so that it takes
    // nothing.
    const YScopedLock guard(lockHeld ? nullptr : &m_lock);
    if (!m_expression)
    {
        // A state that fails to compile is dropped with the exception: the link keeps none.
        auto state = std::make_unique<YLinkExpression>();
        state->Compile(m_parameterExpression);
        m_expression = std::move(state);
        return;
    }
    // An unchanged text is not parsed again. Case is ignored because Compile lower-cases the text
    // anyway.
    if (!SameNoCase(m_expression->GetText(), m_parameterExpression))
        m_expression->Compile(m_parameterExpression);
}

bool YParameterLink::IsExpressionUsable() const
{
    if (m_expressionEnabled == 0)
        return false;
    const YScopedLock guard(m_lock);
    return m_expression && !m_expression->IsNone();
}

double YParameterLink::EvaluateClamped(double x) noexcept
{
    const YScopedLock guard(m_lock);
    // Without a usable expression, which includes the plain text "x", the input comes back as it
    // is and is not held to 0..1; MapForward clamps it afterwards where needed.
    if (!m_expression || m_expression->IsNone())
        return x;
    return Clamp01(m_expression->Evaluate(x));
}

const YParameterLink& YParameterLink::RangeSource(const YParameterLink* first) const noexcept
{
    // The other link lends only its Value, MaxValue, Range and mode. Invert, shape and expression
    // stay this link's own.
    return first != nullptr && first != this && m_useFirstRange != 0 ? *first : *this;
}

// A modulator maps through it at every block: it stays inside its callers' code.
[[gnu::always_inline]] inline double YParameterLink::MapRangeInline(double m, const YParameterLink& range) const noexcept
{
    const double v = range.GetValue();
    const double w = range.GetRange();
    if (m_invert != 0)
        m = -m;
    // The input m runs from -1 to 1 and u is the same position over 0..1: m = 0.5 gives u = 0.75.
    const double u = 0.5 * m + 0.5;
    double result = v;
    switch (range.m_fullRange)
    {
    case kSymmetric:
        // The swing is cut to the nearer end so that it stays even on both sides: with v = 0.8 and
        // w = 1 it is 0.2, and the target moves between 0.6 and 1.
        result = v + m * std::min(std::min(1.0 - v, v), w / 2.0);
        break;
    case kCentred:
    {
        // Moves the centre instead of cutting the width: v = 0.9 and w = 0.4 give the centre 0.8,
        // so the target covers 0.6 to 1.
        const double centre = std::max(w / 2.0, std::min(1.0 - w / 2.0, v));
        result = centre + m * w / 2.0;
        break;
    }
    case kUpwards:
        // Cut to the room above v: with v = 0.7 and w = 0.5 the target covers 0.7 to 1. The
        // downward mode does the same with the room below v.
        result = v + u * std::min(w, 1.0 - v);
        break;
    case kDownwards:
        result = v - u * std::min(w, v);
        break;
    case kFromTo:
        // Range plays no part here, and a MaxValue below Value reverses the direction: from 0.8 to
        // 0.2, u = 0.25 gives 0.65.
        result = v + u * (range.GetMaxValue() - v);
        break;
    default:
        // Store takes the mode number as it stands; one outside the five modes holds the target at
        // v.
        break;
    }
    return Clamp01(result);
}

double YParameterLink::MapRange(double m, const YParameterLink& range) const noexcept
{
    return MapRangeInline(m, range);
}

double YParameterLink::MapForward(double w, const YParameterLink* first) noexcept
{
    if (m_shapeEnabled != 0)
        w = EvaluateShape(w);
    // The expression works either on the control's number before the range or, with
    // post-processing, on the target position after it, never on both.
    if (m_expressionPostProcess == 0)
    {
        if (m_expressionEnabled != 0)
            w = EvaluateClamped(w);
        w = Clamp01(w);
    }
    // MapRangeInline expects -1..1. In from-to mode with Value 0.2 and MaxValue 0.6, w = 0.75
    // becomes m = 0.5, u = 0.75 and the position 0.5.
    double f = MapRangeInline(2.0 * w - 1.0, RangeSource(first));
    if (m_expressionPostProcess != 0 && m_expressionEnabled != 0)
        f = EvaluateClamped(f);
    return f;
}

// A modulator maps through it at every block: it stays inside ApplyModulator's code.
[[gnu::always_inline]] inline double YParameterLink::MapModulatorInline(double s, const YParameterLink* first) noexcept
{
    // The shape works over 0..1 while s runs from -1 to 1, so s is converted there and back: s =
    // -1 reads the curve at 0. The expression is not used on the modulator's path.
    if (m_shapeEnabled != 0)
        s = 2.0 * EvaluateShape(0.5 * s + 0.5) - 1.0;
    return MapRangeInline(s, RangeSource(first));
}

double YParameterLink::MapModulator(double s, const YParameterLink* first) noexcept
{
    return MapModulatorInline(s, first);
}

// Places the target between Value and MaxValue: with 0.2 and 0.6, a target at 0.5 gives 0.75.
// Shape, Range, mode and Invert are not consulted, and the expression is evaluated as written, not
// inverted.
double YParameterLink::MapInverse() noexcept
{
    double b = GetTargetNormalized();
    if (m_expressionEnabled != 0 && m_expressionPostProcess == 0)
        b = EvaluateClamped(b);
    const double v = GetValue();
    const double m = GetMaxValue();
    double d = 0.0;
    // Equal ends would divide by zero; the answer becomes a step, 0 below the common value and 1
    // from it upwards.
    if (m == v)
        d = b < v ? 0.0 : 1.0;
    else
        d = Clamp01((b - v) / (m - v));
    if (m_expressionEnabled != 0 && m_expressionPostProcess != 0)
        d = EvaluateClamped(d);
    return d;
}

bool YParameterLink::HasTarget() const
{
    return m_plugin != nullptr && m_target >= 0 && m_target < m_plugin->GetLinkTargetCount();
}

YParameter* YParameterLink::Target() const
{
    // The host answers null outside its list: one call asks both.
    return m_plugin != nullptr ? m_plugin->GetLinkTarget(m_target) : nullptr;
}

double YParameterLink::GetTargetNormalized() const
{
    const YParameter* target = Target();
    return target != nullptr ? target->GetNormalized() : 0.0;
}

// Every target write goes through it: it stays inside its callers' code.
[[gnu::always_inline]] inline bool YParameterLink::WriteTarget(double f, YNormalizedWriteRecord* last)
{
    // A set that reports no change ends here with false and runs no changed step, so true tells
    // the caller that the target took a new value.
    YParameter* target = Target();
    if (target == nullptr || !(last != nullptr ? target->SetNormalizedAgain(f, *last) : target->SetNormalized(f)))
        return false;
    // The changed step may rebuild the host list; the index is checked again before it runs.
    if (m_target < m_plugin->GetLinkTargetCount())
        target->OnChanged(f);
    return true;
}

bool YParameterLink::ApplyToTarget(double f)
{
    return WriteTarget(f, nullptr);
}

bool YParameterLink::ApplyMultiParameter(double w, const YParameterLink* first)
{
    return ApplyToTarget(MapForward(w, first));
}

bool YParameterLink::ApplyModulator(double s, const YParameterLink* first)
{
    // Modulator writes pass their own record, kept in the link from one write to the next;
    // ApplyToTarget writes without one.
    return WriteTarget(MapModulatorInline(s, first), &m_lastModulatorWrite);
}

void YParameterLink::PrepareExpressionVariables(const YPluginSectionBase& owner)
{
    // The variables keep their last numbers when this returns early.
    if (m_parameterEnabled == 0 || m_expressionEnabled == 0)
        return;
    const YScopedLock guard(m_lock);
    if (!m_expression || m_expression->IsNone())
        return;
    const int32_t linkCount = owner.GetLinkCount();
    const int32_t multiCount = m_plugin != nullptr ? m_plugin->GetMultiParameterCount() : 0;
    for (YLinkVariable& variable : m_expression->Variables())
    {
        // Zero first, so a variable whose number lies outside the list reads 0. Indices count from
        // 0: "p2" reads link 1, and a bare "p" has index -1 and reads 0.
        variable.value = 0.0;
        const int32_t k = variable.index;
        if (variable.isMp != 0)
        {
            if (k >= 0 && k < multiCount)
                variable.value = m_plugin->GetMultiParameterValue(k);
        }
        else if (k >= 0 && k < linkCount)
        {
            // The owner's link k may be this very link: its target is read without its lock.
            variable.value = owner.GetLink(k)->GetTargetNormalized();
        }
    }
}

void YParameterLink::RegisterExpressionDependencies(int32_t ownerIndex)
{
    const YScopedLock guard(m_lock);
    if (m_plugin == nullptr || !m_expression || m_expression->IsNone())
        return;
    const int32_t multiCount = m_plugin->GetMultiParameterCount();
    // Only mp variables are registered; p variables read the owner's own links. The list holds
    // each variable once, so none is added twice by this loop.
    for (const YLinkVariable& variable : m_expression->Variables())
        if (variable.isMp != 0 && variable.index >= 0 && variable.index < multiCount)
            m_plugin->AddMultiParameterDependent(variable.index, ownerIndex);
    // The front of the host list holds the multiparameters: a link that drives one of them makes
    // that one depend on its owner too.
    const int32_t driven = m_plugin->FindParameterByName(m_parameterName, nullptr);
    if (driven >= 0 && driven < multiCount)
        m_plugin->AddMultiParameterDependent(driven, ownerIndex);
}
