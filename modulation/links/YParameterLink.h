#pragma once

#include "foundation/core/YCriticalSection.h"
#include "foundation/core/YLazyObject.h"
#include "foundation/text/YString.h"
#include "generators/envelopes/YEnvelope.h"
#include "generators/envelopes/YEnvelopeCurve.h"
#include "modulation/links/YLinkExpression.h"
#include "modulation/links/YLinkRangeParameter.h"
#include "parameters/base/YNormalizedWriteRecord.h"
#include "parameters/classes/YParameterPercents.h"

#include <cstdint>
#include <memory>

class YParameterLinkHost;
class YPluginSectionBase;
struct YStoreContext;

/// Ties one source (a multiparameter, a modulator or the parameter-lock list) to one plug-in
/// parameter, its target, named by host name. A link turns a source value into a normalised
/// target value: a range (Value, MaxValue and Range with a mapping mode), an inversion, an
/// optional shape curve and an optional expression before or after the range.
///
/// Mapping modes (FullRange), with V, M, W the range values and m the bipolar input:
/// 0 symmetric around V with the depth cut to fit 0..1, 1 the full width W around a centre moved
/// inside, 2 upwards from V by up to W, 3 downwards from V by up to W, 4 from V to M; any other
/// mode gives V. Every result is held to 0..1.
///
/// Threads: the link lock (a slim reader/writer lock) is taken exclusively around compiling the
/// expression, filling its variables, each evaluation and registering its dependencies; the
/// mapping and the target update run outside it.
class YParameterLink
{
public:
    /// The mapping modes.
    static constexpr int32_t kSymmetric = 0;
    static constexpr int32_t kCentred = 1;
    static constexpr int32_t kUpwards = 2;
    static constexpr int32_t kDownwards = 3;
    static constexpr int32_t kFromTo = 4;

    /// A link of the plug-in (not owned): target 0, mode 4, Value 0, MaxValue 1, Range 1, enabled,
    /// shape the line from (0, 0) to (1, 1), expression "x" switched off.
    explicit YParameterLink(YParameterLinkHost* plugin);
    ~YParameterLink();
    YParameterLink(const YParameterLink&) = delete;
    YParameterLink& operator=(const YParameterLink&) = delete;

    /// Saves or loads the link in the context's element. A load resolves the stored name; a name
    /// that matches nothing leaves the link without a target (it then drives nothing) and is
    /// reported to the plug-in. An expression that does not parse throws the evaluator's
    /// `YException` after everything else was loaded; the link then has no usable expression.
    void Store(const YStoreContext& context);
    /// `Store`, then the value backup as "ValueBackup": written when it differs from -1 by 1e-10
    /// or more; loaded, or -1 when absent (also when the expression's failure ends `Store`, before
    /// that exception goes on). The stored form of a modulator's links.
    void StoreWithBackup(const YStoreContext& context);
    /// With a name: the target is resolved again by name (true). Without one the link is disabled
    /// with target 0 (false).
    bool ResolveTarget();
    /// Brings the expression state up to date with the expression text; takes the link lock unless
    /// lockHeld. Throws the evaluator's `YException` for a text that does not parse.
    void CompileExpression(bool lockHeld);

    /// The common range step for a bipolar m (nominally -1..1): this link's inversion, the range of
    /// range (this link, or its owner's first link), held to 0..1.
    /// Audio thread; never allocates, never waits.
    double MapRange(double m, const YParameterLink& range) const noexcept;
    /// The link whose mode and range values apply: first when this is not the first link and
    /// UseFirstRange is set, else this link.
    const YParameterLink& RangeSource(const YParameterLink* first) const noexcept;
    /// The multiparameter form for a source value w in 0..1: shape, expression before, range,
    /// expression after; the normalised target value in 0..1. first is the owner's first link.
    /// Never allocates; waits only for the link lock while an expression is on and the caller
    /// does not hold it (the audio thread's callers only try it first).
    double MapForward(double w, const YParameterLink* first) noexcept;
    /// The modulator form for a bipolar output s: shape (on 0.5 s + 0.5) and range; no expression.
    /// Audio thread; never allocates, never waits.
    double MapModulator(double s, const YParameterLink* first) noexcept;
    /// The inverse mapping of a meter-type multiparameter: the target's normalised value back
    /// through the expression and the range from Value to MaxValue, in 0..1.
    double MapInverse() noexcept;
    /// Gives the target the normalised value f when the target lies inside the host list; runs
    /// its changed step when the value changed. True when it changed.
    /// Audio thread; never allocates, never waits for a lock of the links.
    bool ApplyToTarget(double f);
    /// `MapForward` then `ApplyToTarget`.
    bool ApplyMultiParameter(double w, const YParameterLink* first);
    /// `MapModulator` then `ApplyToTarget`, through the target's repeated write: a modulator
    /// that gives the same number again leaves out a write that would change nothing.
    bool ApplyModulator(double s, const YParameterLink* first);

    /// Fills the p/mp variables before an evaluation pass of the owner: "p" k reads the target of
    /// the owner's link k, "mp" k multiparameter k (both counted from 1), 0 otherwise. Nothing
    /// when the link is disabled or its expression is off or unusable.
    void PrepareExpressionVariables(const YPluginSectionBase& owner);
    /// Records in the multiparameters this link's expression reads, and in the multiparameter
    /// the link drives, that the multiparameter ownerIndex must be updated when they change.
    void RegisterExpressionDependencies(int32_t ownerIndex);

    /// The target's normalised value, or 0 without a target inside the host list.
    double GetTargetNormalized() const;
    /// True when the target index lies inside the host list.
    bool HasTarget() const;
    /// True when the expression is switched on and compiled to a usable tree.
    bool IsExpressionUsable() const;

    YParameterLinkHost* GetPlugin() const noexcept { return m_plugin; }
    /// Sets the plug-in (not owned) of the link and of its range parameters.
    void SetPlugin(YParameterLinkHost* plugin) noexcept;
    int32_t GetTarget() const noexcept { return m_target; }
    void SetTarget(int32_t target) noexcept { m_target = target; }
    const YString& GetParameterName() const noexcept { return m_parameterName; }
    void SetParameterName(const YString& name) { m_parameterName = name; }
    const YString& GetName() const noexcept { return m_name; }
    void SetName(const YString& name) { m_name = name; }

    /// The range parameters.
    YLinkRangeParameter& ValueParameter() noexcept { return m_value; }
    YLinkRangeParameter& MaxValueParameter() noexcept { return m_maxValue; }
    YParameterPercents& RangeParameter() noexcept { return m_range; }
    double GetValue() const noexcept { return m_value.Value().Get(); }
    double GetMaxValue() const noexcept { return m_maxValue.Value().Get(); }
    double GetRange() const noexcept { return m_range.Value().Get(); }
    /// Sets a range value, held to 0..1 (not-a-number gives the parameter's default).
    void SetValue(double value) noexcept { SetRangeNumber(m_value, value); }
    void SetMaxValue(double value) noexcept { SetRangeNumber(m_maxValue, value); }
    void SetRange(double value) noexcept { SetRangeNumber(m_range, value); }

    int32_t GetFullRange() const noexcept { return m_fullRange; }
    void SetFullRange(int32_t mode) noexcept { m_fullRange = mode; }
    bool GetInvert() const noexcept { return m_invert != 0; }
    void SetInvert(bool on) noexcept { m_invert = on ? 1 : 0; }
    bool GetUseFirstRange() const noexcept { return m_useFirstRange != 0; }
    void SetUseFirstRange(bool on) noexcept { m_useFirstRange = on ? 1 : 0; }
    bool IsParameterEnabled() const noexcept { return m_parameterEnabled != 0; }
    void SetParameterEnabled(bool on) noexcept { m_parameterEnabled = on ? 1 : 0; }

    bool IsShapeEnabled() const noexcept { return m_shapeEnabled != 0; }
    /// Switches the shape on or off; switching it on makes the shape first when it was never made.
    /// Not on the audio thread (it may allocate).
    void SetShapeEnabled(bool on);
    /// The shape's control points, made (the default line) by the first call; RebuildShape makes
    /// the curve follow them. Not on the audio thread (it may allocate).
    YEnvelope& Shape() { return MadeShape().points; }
    /// Rebuilds the shape curve from the shape (made first when it was never made).
    void RebuildShape();
    /// The shape curve at x (whether or not the shape is switched on): what an owner that maps
    /// values by itself, such as a multiparameter's bank values, passes them through; the default
    /// line's value while the shape was never made. Audio thread; never allocates, never waits.
    double EvaluateShape(double x) noexcept;

    double GetValueBackup() const noexcept { return m_valueBackup; }
    void SetValueBackup(double value) noexcept { m_valueBackup = value; }

    const YString& GetExpression() const noexcept { return m_parameterExpression; }
    /// Sets the expression text; CompileExpression makes it take effect.
    void SetExpression(const YString& text) { m_parameterExpression = text; }
    bool IsExpressionEnabled() const noexcept { return m_expressionEnabled != 0; }
    void SetExpressionEnabled(bool on) noexcept { m_expressionEnabled = on ? 1 : 0; }
    bool IsExpressionPostProcess() const noexcept { return m_expressionPostProcess != 0; }
    void SetExpressionPostProcess(bool on) noexcept { m_expressionPostProcess = on ? 1 : 0; }
    /// The expression state, or null before the first compilation. Use under the link lock.
    YLinkExpression* GetExpressionState() noexcept { return m_expression.get(); }
    /// The link lock.
    YCriticalSection& GetLock() const noexcept { return m_lock; }

private:
    /// MapRange's mapping.
    double MapRangeInline(double m, const YParameterLink& range) const noexcept;
    /// MapModulator's mapping.
    double MapModulatorInline(double s, const YParameterLink* first) noexcept;
    /// The target parameter; null without one inside the host list.
    YParameter* Target() const;
    /// ApplyToTarget, through the target's repeated write with last when given.
    bool WriteTarget(double f, YNormalizedWriteRecord* last);
    static void SetRangeNumber(YParameterDouble& parameter, double value) noexcept;
    /// Target := the stored name's index; a name that matches nothing is reported.
    void ResolveName();
    /// The expression's value for x under the link lock, held to 0..1; x itself when the
    /// expression is not usable.
    double EvaluateClamped(double x) noexcept;

    YParameterLinkHost* m_plugin;
    int32_t m_target = 0;
    YString m_parameterName;
    YString m_name;
    YLinkRangeParameter m_value;
    YLinkRangeParameter m_maxValue;
    YParameterPercents m_range;
    int32_t m_fullRange = kFromTo;
    uint8_t m_invert = 0;
    uint8_t m_useFirstRange = 0;
    uint8_t m_parameterEnabled = 1;
    uint8_t m_shapeEnabled = 0;
    /// The shape's points, with the version drawn for them, and their built curve: the default
    /// line (0, 0) to (1, 1) when made.
    struct ShapeCurve
    {
        explicit ShapeCurve(int32_t version);
        YEnvelope points;
        YEnvelopeCurve curve;
    };
    ShapeCurve& MadeShape() { return m_shape.Get(m_shapeVersion); }
    /// Drawn when the link is made, as the shape's version always was.
    int32_t m_shapeVersion = YEnvelope::DrawVersion();
    /// Made when the shape is first edited, switched on or loaded (most links never have one); a
    /// link whose shape is on always has it.
    YLazyObject<ShapeCurve> m_shape;
    double m_valueBackup = -1.0;
    std::unique_ptr<YLinkExpression> m_expression;
    YString m_parameterExpression;
    mutable YCriticalSection m_lock;
    /// The modulator's last write into the target (only the target reads it).
    YNormalizedWriteRecord m_lastModulatorWrite;
    uint8_t m_expressionEnabled = 0;
    uint8_t m_expressionPostProcess = 0;
};
