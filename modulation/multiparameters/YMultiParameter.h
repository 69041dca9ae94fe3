#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YColor.h"
#include "foundation/core/YReadWriteLock.h"
#include "foundation/text/YString.h"
#include "modulation/links/YBlockUpdateMark.h"
#include "modulation/links/YParameterLinkHost.h"
#include "modulation/links/YPluginSectionBase.h"
#include "modulation/multiparameters/YMultiValueParameter.h"
#include "parameters/classes/YParameterDouble.h"
#include "parameters/classes/YParameterIntOff.h"
#include "parameters/classes/YParameterSwitch.h"
#include "parameters/values/YValueReference.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

struct YStoreContext;
class YXMLNode;
class YMultiParameterTextEvaluator;
class YParameterLink;
class YLock;

/// One macro control of the plug-in: a value from 0 to 1 (its Value parameter, host name
/// "Param " + Index + 1) that drives the parameters it links to. The plug-in keeps its
/// multiparameters in one list by index.
///
/// The kind (Mode) decides how the value moves the links: Normal follows the value (smoothed at
/// Speed), Switch snaps to 0 or 1 and moves the links in SwitchTime, Trigger rises and falls back
/// in SwitchTime (optionally drawing a random value per link), Banks interpolates per-link bank
/// values and Meter runs backwards, showing its first enabled link's target.
///
/// Threads: a Value change propagates at once on the thread that made it; the per-block update
/// (NeedsProcessing, UpdateMeter, UpdateBlock) runs on the audio thread. Lock order: the
/// plug-in's lock object, then the section lock, then one link lock at a time; the dependents
/// list has its own slim reader/writer lock, taken after both are released.
class YMultiParameter : public YPluginSectionBase
{
public:
    /// Kinds (the stored "Mode").
    enum Mode : int32_t
    {
        kNormal = 0,
        kSwitch = 1,
        kTrigger = 2,
        kBanks = 3,
        kMeter = 4
    };
    /// Editor mode that is stored even without links.
    static constexpr int32_t kEditorModeSpacer = 22;
    /// The first of the two editor modes (31, 32) whose Info is a caption followed by markup.
    static constexpr int32_t kEditorModeMarkupInfo = 31;
    /// Room for bank values per link.
    static constexpr int32_t kMaxBanks = 129;
    /// Two values count as equal below this difference.
    static constexpr double kTolerance = 1e-10;

    /// A multiparameter of the plug-in (not owned; may be null for a multiparameter on its own).
    /// Reset runs; the index is 0 until the plug-in sets it.
    explicit YMultiParameter(YParameterLinkHost* plugin);
    ~YMultiParameter() override;
    YMultiParameter(const YMultiParameter&) = delete;
    YMultiParameter& operator=(const YMultiParameter&) = delete;

    /// Deletes every link, defines the parameters and restores every default.
    virtual void Reset();
    /// Under the section lock: every link gets the plug-in and the section lock (the base), then
    /// the Value's two automation bits are recomputed: a randomizing trigger applies host
    /// changes at once (immediate on, fine off); otherwise each bit is the OR of the same bit of
    /// the enabled links' targets.
    void BindLinks() override;
    /// The base's range-block update; a block just created makes the multiparameter propagate
    /// (`UpdateLinks` without notice or force) whenever one of its 24 parameters changes.
    bool UpdateParameterRanges() override;
    /// Sets the position in the plug-in's list and renames the Value "Param " + index + 1.
    void SetIndex(int32_t index);
    int32_t GetIndex() const noexcept { return m_index; }

    // ---- value and kinds --------------------------------------------------------------------

    /// The Value (0..1).
    double GetValue() const noexcept { return m_value.Value().Get(); }
    /// Sets the Value as a change from inside the plug-in: through its normalised setter, then,
    /// when it changed, its change event (which propagates).
    void SetValue(double value);
    /// The value currently applied to the links.
    double GetSmoothedValue() const noexcept { return m_smoothed.Get(); }
    int32_t GetMode() const noexcept { return m_mode; }
    void SetMode(int32_t mode) noexcept
    {
        m_mode = mode >= kNormal && mode <= kMeter ? mode : kNormal;
        NoteKindChanged();
    }
    /// The kinds that glide toward their Value (Normal, Banks).
    bool IsGlidingKind() const noexcept { return m_mode == kNormal || m_mode == kBanks; }
    bool IsMeter() const noexcept { return m_mode == kMeter; }
    /// Trigger kind with Randomizer: each rising trigger gives every link a random value.
    bool IsRandomTrigger() const noexcept { return m_mode == kTrigger && m_randomizer; }
    bool IsSwitching() const noexcept { return m_switching; }
    /// The exponent of the XY pad's inverse distance bank weights ("XYRatioPower"), the double
    /// itself so that the pad's picture follows the setting.
    const double& GetXYRatioPower() const noexcept { return m_xyRatioPower; }
    double GetSwitchPosition() const noexcept { return m_switchPosition; }
    double GetSwitchDirection() const noexcept { return m_switchDirection; }
    /// The processing rate the per-block timing counts in.
    double GetSampleRate() const noexcept { return m_sampleRate; }

    /// The text of the Value at the normalised position x: "Off" at an end or the origin marked
    /// off (MinIsOff, MaxIsOff, OriginIsOff, within 1e-10); else x stepped to StepCount levels
    /// (unless the continuous-control switch applies) and shown by ValueMode: 0 a percentage,
    /// 1 the signed percentage of 2x - 1, 2 the first link's target's own text of the value the
    /// link gives it, 9 the template of VMExpression; in the Banks kind also 3 the nearest bank's
    /// name, 4 the blend of two names ("50% Soft, 50% Mid"), 5 and 6 a number interpolated
    /// (linearly or logarithmically) between numeric names with their unit, 7 the bank number and
    /// 8 the bank number and name. A call made while another runs (a formatter that asks for this
    /// text again) gives the plain percentage of x.
    YString GetValueText(double x) const;
    /// The normalised value a typed text means, the inverse of GetValueText in every mode: the
    /// target's own reading through the first link (mode 2), the best-matching bank name (3), the
    /// bank number (7, 8; in 4 also its own texts, a name or a blend of two), the position between
    /// numeric names (5, 6), the VMExpressionToValue
    /// formula (9); otherwise the number read times 0.01, or in ValueMode 1 times 0.005 plus 0.5.
    /// A call made while another runs gives 0.
    double ParseValueText(const YString& text) const;
    /// `ParseValueText` of a text the editor offers, answering whether the mode reads it: a text
    /// the first link's target value accepts (mode 2), a bank name that matches at all (3, and 4
    /// beside its own texts), a number (with "%" in the percent modes 0 and 1), what the
    /// expression formula reads (9). Writes the position only for a text it reads.
    bool ReadValueText(const YString& text, double& position) const;
    /// The template of VMExpression rendered for the normalised value x (compiled on first use
    /// and again after the text changed); its error message when it does not compile.
    YString RenderTemplate(double x) const;
    /// The VMExpressionToValue formula applied to the number read from the text, held to 0..1;
    /// the number itself without a usable formula.
    double ToValue(const YString& text) const;
    /// The help of the Value: Info as markup. In editor modes 31 and 32 only its markup (from the
    /// first "<"; nothing without one); a text "#key" is the GUI text of key; a text that is not
    /// markup already (no "<" and ">") gets "<p>" for each line feed.
    YString GetHelpText() const;
    /// The source value in 0..1 whose shaped value through the link is y (bisection).
    static double InverseShape(YParameterLink& link, double y);

    /// The value link 0 receives for the source x outside the Banks kind: x unchanged in the
    /// Banks kind; otherwise link 0's shape (when on) and its own range mapping and inversion,
    /// held to 0..1, without its expression. There must be a link 0.
    double MapThroughFirstLink(double x) const;
    /// The value of a link at the source x in the Banks kind (`BankValue` at x times the bank
    /// span, BankCount - 1, or BankCount when cyclic).
    double BankValueAt(int32_t link, double x) const;

    /// The Value's editor step count (see `YMultiValueParameter::GetStepCount`).
    int32_t GetEditorStepCount() const;
    /// True while the plug-in's continuous-control switch overrides StepCount.
    bool IsContinuous() const;

    // ---- per-block update -------------------------------------------------------------------

    /// Set-up for a new processing rate, under the plug-in's processing lock: the rate is kept and
    /// the run-time state follows the Value (see Prepare).
    void Setup(double sampleRate);
    /// SmoothedValue := Value; no transition; SwitchPosition at the end the Value points to; the
    /// Value's increments and step count recomputed; a meter takes its source's reading.
    void Prepare();
    /// The same as Prepare; after settings or presets were loaded.
    void AfterLoad() { Prepare(); }
    /// Block preparation: in the Switch and Trigger kinds a Value on the other side of 0.5 than
    /// the current state starts a transition (the Value snaps to 1 or 0); true while one runs.
    /// Normal and Banks: true while SmoothedValue has not reached the Value. Any kind: true while
    /// links an earlier block could not reach are pending. Otherwise false.
    /// Audio thread; never allocates, never waits.
    bool NeedsProcessing()
    {
        // Asked of every macro control at every block: the glide's test is inline.
        const bool pending = LinksPending();
        if (IsGlidingKind())
            return pending || IsGliding();
        return (IsSwitchingKind() && SwitchNeedsProcessing()) || pending;
    }
    /// NeedsProcessing of the Switch and Trigger kinds apart from pending links: a Value on the
    /// other side of 0.5 than the current state starts a transition; true while one runs.
    bool SwitchNeedsProcessing()
    {
        const bool up = m_switching ? m_switchDirection > 0.0 : m_switchPosition >= 0.5;
        const bool wanted = GetValue() >= 0.5;
        if (up != wanted)
            StartSwitch(wanted);
        return m_switching;
    }
    /// Raises the count BindRunState was given, after a write of the switch state.
    void NoteSwitchWrite() noexcept
    {
        if (m_runCounting.load(std::memory_order_relaxed))
            m_runWrites->fetch_add(1, std::memory_order_release);
    }
    /// The kinds that switch (Switch, Trigger).
    bool IsSwitchingKind() const noexcept { return m_mode == kSwitch || m_mode == kTrigger; }
    /// Whether SmoothedValue has not reached the Value.
    bool IsGliding() const noexcept { return std::fabs(m_smoothed.Get() - GetValue()) >= kTolerance; }
    /// Whether links an earlier block could not reach are pending.
    bool LinksPending() const noexcept { return m_linksPending.load(std::memory_order_relaxed) != 0; }
    /// Keeps the Value and SmoothedValue in the given variables from now on (each takes the
    /// number it holds now), so that a plug-in can keep those of all its multiparameters side by
    /// side, and has every later write of either, and of the switch state, raise writes (none
    /// with null). The variables and
    /// the count must outlive the multiparameter. Set-up: not while another thread reads the
    /// multiparameter.
    void BindRunState(double* value, double* smoothed, std::atomic<uint32_t>* writes) noexcept;
    /// Whether the writes of the Value, SmoothedValue and switch state raise the count
    /// BindRunState installed (nothing without one). Any thread, also while the host reads or
    /// writes the Value: only flags move, the variables stay bound where they are.
    void CountRunWrites(bool counted) noexcept;
    /// Advances the glide, trigger or switch timing by frames samples at the processing rate and
    /// pushes the result to the links; nothing in the Meter kind. The plug-in's lock object and the
    /// section lock are only tried: while either is busy the block changes nothing and the next
    /// block moves on. Audio thread; never allocates, never waits.
    void UpdateBlock(int32_t frames);
    /// Ends a glide at its goal: SmoothedValue := Value, pushed to the links, as a block that
    /// starts after no audio ran takes it (a value set before playback or while the plug-in slept
    /// holds from the first sample). Nothing while not gliding, and nothing while a lock UpdateBlock
    /// tries is busy. Audio thread; never allocates, never waits.
    void Settle();
    /// When a per-block update found a lock busy and left links behind: applies the value in force
    /// to the links (waiting for the locks) and true; else nothing and false. The interface's timer.
    bool ApplyPendingLinks();
    /// Meter kind: the Value follows the first enabled link's target and is marked moved (its GUI
    /// hears of it from PostMeterIfMoved). Nothing for other kinds.
    /// Audio thread; never allocates; waits only for the link lock.
    void UpdateMeter();
    /// When UpdateMeter wrote the Value since the last call: clears the mark and notifies the
    /// Value's GUI (as the parameter's NotifyGUI does); true then. Timer thread.
    bool PostMeterIfMoved();
    /// Whether this multiparameter can move by itself over time: it has a link and glides (Normal,
    /// Banks with Speed), switches with a SwitchTime, triggers or meters.
    bool IsTimeDependent() const;

    /// Pushes the value through the links (the multiparameter form). notify applies and
    /// announces the Value's change afterwards; force makes SmoothedValue jump to the Value.
    /// False when it did nothing: busy (a nested or concurrent call never waits), Meter kind,
    /// disabled (unless GUIFuncDisabled).
    bool UpdateLinks(bool notify, bool force);

    // ---- editing ----------------------------------------------------------------------------

    /// Whether the editor shows the multiparameter as one continuous control: false in the Switch
    /// and Trigger kinds and in the Banks kind with an item editor (modes 9 to 15).
    bool HasContinuousEditor() const noexcept;
    /// The Value as the editor sets it: clamped into its range and written, without notice.
    void SetFromEditor(double value);
    /// The press of a button of the multiparameter: 1 in the Trigger kind, else the Value flipped
    /// around 0.5. A randomizing trigger (or one acting like it) without SwitchTime fires at once
    /// under the two block locks: the plug-in keeps an undo snapshot and sends no automation
    /// meanwhile, the links see 1 then 0 (or draw their random values), the Value ends at 0 and
    /// the global event queue runs; the answer is false, the host hears nothing. Otherwise a Switch or Trigger
    /// starts its transition, the links move, and the answer is true: the caller sends the change
    /// to the host.
    bool Press(YLock& processingLock, YLock& eventLock);
    /// Whether Press fires at once under the two block locks (a randomizing trigger, or one acting
    /// like it, without SwitchTime).
    bool PressesUnderLocks() const noexcept;
    /// The Group text after its first "#" (all of it without one): the key by which title
    /// enable buttons find their neighbours.
    YString GroupKey() const;
    /// The capitalisation of a name tidied: trimmed, the first letter upper case, the rest lowered
    /// unless the first letter or digit after the first character is a lower-case letter.
    static YString CapitalizeName(const YString& text);
    /// Markup as plain text, in place: line breaks to line feeds, tags removed, entities decoded.
    static void MarkupToPlainText(YString& text);

    // ---- dependents -------------------------------------------------------------------------

    /// Under the dependents lock appends index unless it is already listed; true when added.
    bool AddDependent(int32_t index);
    /// Under the dependents lock removes index (the last entry takes its place); YException
    /// "Index out of range." for a position outside the list.
    void RemoveDependentAt(int32_t position);
    /// Under the dependents lock empties the list.
    void ClearDependents();
    /// Number of dependents (under the lock).
    int32_t GetDependentCount();
    /// Dependent at position (under the lock); -1 outside the list.
    int32_t GetDependent(int32_t position);

    // ---- stores -----------------------------------------------------------------------------

    /// The settings pass: the multiparameter's own keys in its element ("MultiParameter" + index).
    void StoreSettings(const YStoreContext& context);
    /// The parameters pass: the links as "Parameter" children; after a load the run-time state
    /// follows the Value and the Value's steps are recomputed.
    void StoreParameters(const YStoreContext& context);
    /// The Value as a preset keeps it: normalised to 0..1 by its value object (0 for an empty
    /// range), quantised to the editor step count when that is 3 or more.
    double GetPresetValue() const;
    /// Writes the preset value into the node as the attribute Index + 1, a text with 10 decimals
    /// ("0.5000000000"), when the multiparameter is stored there (StorableInPresets for a preset,
    /// Storable for the plug-in's state). Editor thread.
    void StoreValue(YXMLNode& node, bool forPresets) const;
    /// Reads the attribute Index + 1 back: nothing while ParameterLock points to a set flag or the
    /// multiparameter is not stored there; a missing attribute returns the Value to DefaultValue
    /// (held to the range, no change event). values, when given, receives the preset value at
    /// Index. The links follow at once, unless the kind is a randomizing trigger. Editor thread.
    void LoadValue(YXMLNode& node, double* values, bool forPresets);
    /// Draws a new Value when GUIRandomizable is on: with small a variation of up to 0.1 either
    /// way around the current one, else anywhere in 0..1 (one draw of the library-wide 48-bit
    /// generator); the run-time state follows as after a load, the change reaches the host and
    /// the editor, and the links follow at once. Editor thread.
    void Randomize(bool small);
    /// Whether the multiparameter gets an element when saving: a Spacer editor, the Meter kind, a
    /// name, dependents, an enabled link, or a Value away from its default.
    virtual bool IsStored();
    /// Deletes every link and returns the settings to their defaults; run on load when the
    /// multiparameter's element is absent.
    void Clear() override;

    // ---- parameters -------------------------------------------------------------------------

    YParameterSwitch& Enabled() noexcept { return m_enabled; }
    YParameterSwitch& Visible() noexcept { return m_visible; }
    YMultiValueParameter& Value() noexcept { return m_value; }
    const YMultiValueParameter& Value() const noexcept { return m_value; }
    YParameterDouble& Speed() noexcept { return m_speed; }
    YParameterDouble& SwitchTime() noexcept { return m_switchTime; }
    /// "Step count", 1 to 1000, its minimum (no quantization) reading "Off".
    YParameterIntOff& StepCount() noexcept { return m_stepCount; }

    // ---- settings fields (named after their store keys) --------------------------------------

    YString m_name;
    YString m_group;
    YString m_info;
    int32_t m_guiEditorMode = 0;
    int32_t m_guiPanelType = 0;
    bool m_guiSameRow = false;
    bool m_guiSeparateCollapse = false;
    bool m_guiCollapsed = false;
    bool m_guiResizable = true;
    bool m_guiResizableY = false;
    bool m_guiShowName = true;
    bool m_guiAllowSteppedContinous = false;
    bool m_guiFineControl = false;
    bool m_guiAdvanced = false;
    bool m_guiRandomizable = true;
    bool m_machineLearningEnable = true;
    bool m_guiFuncDisabled = false;
    bool m_storable = true;
    bool m_storableInPresets = true;
    bool m_controlsMPs = false;
    bool m_generateDoc = true;
    YColor m_guiColor;
    YColor m_guiGroupColor;
    int32_t m_guiSelectedTab = 0;
    double m_defaultValue = 0.5;
    double m_origin = 0.0;
    int32_t m_valueMode = 0;
    bool m_minIsOff = false;
    bool m_maxIsOff = false;
    bool m_originIsOff = false;
    YString m_vmExpression;
    YString m_vmExpressionToValue;
    bool m_randomizer = false;
    bool m_actLikeRandomizer = false;
    bool m_xyPad4Banks = false;
    double m_xyRatioPower = 3.0;
    double m_bankValuePower = 1.0;
    bool m_cyclicMode = false;
    int32_t m_bankCount = 4;
    YArray<YString> m_bankNames;
    YArray<YString> m_bankCheckNames;
    /// A lock flag another multiparameter keeps (set by the editor's builder), or null: while it
    /// is set, loading a preset leaves this Value alone.
    const uint8_t* m_parameterLock = nullptr;
    /// The lock flag of the editor's lock switch when this multiparameter is the first of its
    /// targets; the others' ParameterLock points here.
    uint8_t m_lockFlag = 0;

    /// The unset colour: grey 0x808080 with alpha 0.
    static YColor UnsetColor() noexcept { return YColor::FromRGBA(128, 128, 128, 0); }

    /// Banks kind with an XY pad (3 banks or more, XYPad4Banks, a next multiparameter for Y): the
    /// links take the banks weighted at (Value, 1 - next Value).
    bool HasXYPad() const;
    /// The name of a bank (its index taken modulo BankCount); empty when it has none.
    YString BankName(int32_t bank) const;

protected:
    /// The source value (timing and steps), then the links under the plug-in's lock object and
    /// the section lock.
    void PropagateValue(bool force);
    /// The plug-in's mark of its per-block update; a multiparameter without a plug-in keeps its own.
    YBlockUpdateMark& BlockUpdateMark() noexcept { return m_plugin ? m_plugin->GetBlockUpdateMark() : m_ownBlockUpdateMark; }
    /// Applies the links for the source value v; the caller holds the plug-in's lock object and
    /// the section lock.
    void ApplyLinks(double v);
    /// The previous multiparameter when this one is the Y axis of its XY pad, else null.
    YMultiParameter* XYPadOwner() const;
    /// The value of one link in the Banks kind at a bank position.
    double BankValue(int32_t link, int32_t lower, double fraction, int32_t nearest) const;
    /// The first bank named so (ignoring case and accents), or -1.
    int32_t NamedBank(const YString& name) const;
    /// ValueMode 3's reading: the bank whose name matches the text best (the first of equal
    /// scores; bank 0 when no name matches at all).
    int32_t MatchingBank(const YString& text) const;
    /// ValueMode 4's reading of its own blend "P% Name1, Q% Name2": the bank position i + Q / 100
    /// of neighbours i, i + 1 named so; false when the text has not that form or no neighbours
    /// have those names.
    bool ReadBankBlend(const YString& text, double& position) const;
    /// The reading of `ParseValueText`, with whether the mode reads the text (`ReadValueText`).
    double ReadPosition(const YString& text, bool& accepted) const;
    /// The bank positions the value range spans: BankCount - 1, or BankCount when cyclic.
    double BankSpan() const noexcept;
    /// ValueMode 2's text: the first link's target's text of the value the link gives it.
    YString FirstParameterText(double x) const;
    /// ValueModes 5 and 6: the number between the names of the banks around position p.
    YString InterpolatedBankText(double p, bool logarithmic) const;
    /// Posts the Value's GUI change notification when it has listeners and none is pending.
    void NotifyValueGUI();
    /// Recomputes the Value's increments and step count from GUIFineControl, StepCount and the
    /// continuous-control switch.
    void UpdateValueSteps();

    int32_t m_index = 0;
    int32_t m_mode = kNormal;
    /// SmoothedValue, in the multiparameter or where BindRunState placed it.
    YValueReference<double> m_smoothed{0.5};
    bool m_switching = false;
    double m_switchPosition = 0.0;
    double m_switchDirection = 0.0;
    /// The count BindRunState was given: raised as well by every write of the switch state
    /// (m_switching, m_switchPosition, m_switchDirection), which SwitchNeedsProcessing reads.
    std::atomic<uint32_t>* m_runWrites = nullptr;
    /// Set while the switch state's writes raise m_runWrites (CountRunWrites).
    std::atomic<bool> m_runCounting{false};
    double m_lastTriggerValue = 0.0;
    double m_sampleRate = 44100.0;

    YParameterSwitch m_enabled;
    YParameterSwitch m_visible;
    YMultiValueParameter m_value;
    YParameterDouble m_speed;
    YParameterDouble m_switchTime;
    YParameterIntOff m_stepCount;

    YReadWriteLock m_dependentsLock;
    YArray<int32_t> m_dependents;
    std::atomic<int32_t> m_busy{0};
    /// Set when a per-block update could not reach every link (a lock was busy); cleared by the
    /// next pass that applies the links.
    std::atomic<uint8_t> m_linksPending{0};
    /// Set by UpdateMeter, cleared by PostMeterIfMoved.
    std::atomic<uint8_t> m_meterMoved{0};
    mutable std::atomic<int32_t> m_displayBusy{0};
    mutable std::atomic<int32_t> m_parseBusy{0};
    /// The compiled template and formula of ValueMode 9, made on first use; serialised by the
    /// busy flags.
    mutable std::unique_ptr<YMultiParameterTextEvaluator> m_textEvaluator;
    YBlockUpdateMark m_ownBlockUpdateMark;

    /// Per link, in list order: its bank values and whether they are interpolated. Links without
    /// an entry read 0.5 in every bank.
    struct LinkBanks
    {
        double values[kMaxBanks];
        bool interpolate = true;
        LinkBanks();
    };
    YArray<std::unique_ptr<LinkBanks>> m_linkBanks;

private:
    friend class YMultiValueParameter;

    /// Starts a transition toward the end wanted (1 above 0.5): the Value snaps to it.
    void StartSwitch(bool wanted);
    /// Sets or clears the pending mark, telling the plug-in when it changes.
    void SetLinksPending(bool pending) noexcept
    {
        const bool was = m_linksPending.exchange(pending ? 1 : 0, std::memory_order_relaxed) != 0;
        if (was != pending && m_plugin != nullptr)
            m_plugin->NoteMultiParameterLinksPending(pending);
    }
    /// Tells the plug-in that the kind may have changed.
    void NoteKindChanged() noexcept
    {
        if (m_plugin != nullptr)
            m_plugin->NoteMultiParameterKindChanged();
    }
    void OnValueChanged(const YParameterEventArgs&);
    void OnRangeParameterChanged(const YParameterEventArgs&);
    void StoreBanks(const YStoreContext& context);
    void StoreLinkBanks(const YStoreContext& context);
    void ResetBanks();
};
