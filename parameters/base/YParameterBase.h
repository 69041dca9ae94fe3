#pragma once

#include "foundation/core/YLazyObject.h"
#include "foundation/text/YString.h"
#include "parameters/base/YParameterEventArgs.h"
#include "parameters/base/YParameterOwner.h"
#include "runtime/events/YEvent.h"
#include "runtime/events/YEventListener.h"

#include <atomic>
#include <cstdint>

class YParameterModulation;
class YValue;
struct YNormalizedWriteRecord;
struct YStoreContext;

/// The event of a parameter whose handlers receive the parameter.
using YParameterEvent = YEvent<YParameterEventArgs>;
/// The touch event of a parameter, whose handlers receive the gesture of its control.
using YParameterTouchEvent = YEvent<YParameterTouchArgs>;

/// Base of every parameter: an event source with its flag word, its owner, its host index, its
/// storage id and its help text, and the first 26 of the parameter operations.
///
/// Six events: the GUI-update event (posted to the global GUI queue; its handlers run later on the
/// GUI thread), the changed event (fired at once by `OnChanged`), the automate event and the
/// change-request event (fired at once by `YParameter::ApplyChange`), the edited event and the touch
/// event (fired by the editor's controls). Each event is made by its first subscriber (the
/// accessors below, never called on the audio thread): most parameters' events never get a
/// handler, and raising one that was never made does nothing. No lock guards the fields: the
/// plug-in core decides which thread writes a parameter.
class YParameterBase : public YEventListener
{
public:
    /// Flag word bits.
    static constexpr uint32_t kFine = 0x1;            ///< automation uses fine sub-blocks
    static constexpr uint32_t kImmediate = 0x2;       ///< host changes apply at once, unscheduled
    static constexpr uint32_t kExclude = 0x4;         ///< never published to the host list
    static constexpr uint32_t kPublish = 0x8;         ///< belongs in the owner's host list
    static constexpr uint32_t kHostVisible = 0x10;    ///< at the front of the host list
    static constexpr uint32_t kHasRecord = 0x20;      ///< a host record publishes the parameter
    static constexpr uint32_t kMarksOwner = 0x40;     ///< a change sets the owner's changed flag
    static constexpr uint32_t kEnabled = 0x400;       ///< the bound control is enabled
    static constexpr uint32_t kStored = 0x8000;       ///< written to and read from the settings
    static constexpr uint32_t kInPresets = 0x10000;   ///< also stored in preset documents
    static constexpr uint32_t kResend = 0x80000;      ///< sent again by "send all automation"
    static constexpr uint32_t kShortName = 0x200000;  ///< GetName(short) gives the short name
    static constexpr uint32_t kGenericGroupStore = 0x400000; ///< panels store with generic names
    static constexpr uint32_t kKeepLast = 0x800000;          ///< generic names keep the last character
    static constexpr uint32_t kKeepSecondLast = 0x1000000;   ///< and the second-last character
    /// The flag word of a new parameter: bits 3, 4, 6, 7, 8, 10, 15, 16, 17, 18, 19 and 22.
    static constexpr uint32_t kConstructionFlags = 0x8 | 0x10 | 0x40 | 0x80 | 0x100 | 0x400 | 0x8000 | 0x10000 |
                                                   0x20000 | 0x40000 | 0x80000 | 0x400000;

    /// Kind codes of `GetType`.
    static constexpr int32_t kTypeReal = 1;
    static constexpr int32_t kTypeInteger = 2;
    static constexpr int32_t kTypeChoice = 3;
    static constexpr int32_t kTypeBool = 4;
    static constexpr int32_t kTypeSwitch = 7;

    YParameterBase();
    ~YParameterBase() override;

    YParameterBase(const YParameterBase&) = delete;
    YParameterBase& operator=(const YParameterBase&) = delete;

    /// The kind code: 1 real-valued.
    virtual int32_t GetType() const;
    /// The embedded value object, or null.
    virtual YValue* GetValueObject();
    /// A copy of the help text.
    virtual YString GetHelpText() const;
    /// The change protocol's changed step for the normalised number x (see `NotifyChanged`); the
    /// value classes first write the applied value.
    virtual void OnChanged(double normalized);
    /// Sets the parameter from a normalised number; base: posts a GUI update, true.
    virtual bool SetNormalized(double normalized);
    /// SetNormalized for a caller that writes into this parameter again and again, with its record
    /// of its last write: a class may leave out a write that the record shows would change nothing.
    /// Base: forgets the record and runs SetNormalized. A class that overrides SetNormalized with
    /// more than the value's write and the GUI update overrides this with the base's form.
    virtual bool SetNormalizedAgain(double normalized, YNormalizedWriteRecord& last);
    /// The normalised applied value (what processing reads); base: `GetNormalized`.
    virtual double GetAppliedNormalized() const;
    /// The normalised value; base: 0.
    virtual double GetNormalized() const;
    /// Applied value := value; base: nothing.
    virtual void SyncApplied();
    /// Ramp start := value; base: nothing.
    virtual void ResetRamp();
    /// What a set-up does to every parameter: ResetRamp, then SyncApplied. A class overrides it
    /// only to do the same in fewer steps.
    virtual void SyncForSetup();
    /// The normalised default; base: 0.5.
    virtual double GetDefaultNormalized() const;
    /// Number of discrete positions; 0 for a continuous parameter.
    virtual int32_t GetStepCount() const;
    /// Brings the value into its range; base: nothing.
    virtual void Clamp();
    /// Passes an attachment update on; base: nothing.
    virtual void UpdateAttached();
    /// Draws a random value where the class supports it; base: nothing.
    virtual void Randomize();
    /// Applies a gain factor to the value; base: false.
    virtual bool ApplyFactor(double factor);
    /// The modulation object, or null.
    virtual YParameterModulation* GetModulation() const;
    /// Extension number; 0.
    virtual int32_t ExtraIntA() const;
    /// The display name; base: empty.
    virtual YString GetName(bool shortName) const;
    /// Whether the parameter has a display name of its own; false.
    virtual bool HasDisplayName() const;
    /// The display name of its own; empty.
    virtual YString GetDisplayName(bool full) const;
    /// The text of the value: `FormatNormalized` of `GetNormalized`.
    virtual YString GetDisplayText() const;
    /// The text of a normalised number; base: empty.
    virtual YString FormatNormalized(double normalized) const;
    /// The normalised number of a typed text; base: the text read as a number.
    virtual double ParseNormalized(const YString& text) const;
    /// Extension text; empty.
    virtual YString ExtraText() const;
    /// Saves or loads the parameter; generic stores it under its generic name. Base: nothing.
    virtual void Store(const YStoreContext& context, bool generic);

    /// The GUI-update step: posts one update to the global GUI queue when the GUI-update event has
    /// handlers, folded into the one the event's latest post left waiting (`YEvent::PostLatest`).
    /// Audio thread; takes no lock, never allocates, never waits.
    void NotifyGUI() noexcept
    {
        // Most parameters have no editor listening: the test stays in the writer's code.
        if (YParameterEvent* const event = m_guiUpdateEvent.Find())
            PostGuiUpdateLatest(*event);
    }
    /// Posts one GUI update when the GUI-update event has handlers, however many are pending (the
    /// meters' form). Under the library-wide lock: the timer's thread, not the audio thread.
    void PostGuiUpdate();
    /// The changed step: sets the owner's parameters-changed flag when the marks-owner flag is set,
    /// then fires the changed event at once.
    void NotifyChanged()
    {
        // Asked at every changed step: the tests stay in the writer's code.
        if (HasFlag(kMarksOwner))
            if (YParameterOwner* const owner = GetOwner())
                owner->SetParametersChanged(true);
        if (YParameterEvent* const event = m_changedEvent.Find())
            FireChanged(*event);
    }
    /// Fires the edited event at once (the editor's edits, "send all automation").
    void NotifyEdited();

    // The flag word is changed by host-list rebuilds and read by saves and blocks on other threads:
    // each change is one atomic step (relaxed: the bits carry no other data).
    uint32_t GetFlags() const noexcept { return m_flags.load(std::memory_order_relaxed); }
    void SetFlags(uint32_t flags) noexcept { m_flags.store(flags, std::memory_order_relaxed); }
    /// Sets (on) or clears the given flag bits.
    void SetFlag(uint32_t bits, bool on) noexcept
    {
        if (on)
            m_flags.fetch_or(bits, std::memory_order_relaxed);
        else
            m_flags.fetch_and(~bits, std::memory_order_relaxed);
    }
    bool HasFlag(uint32_t bits) const noexcept { return (m_flags.load(std::memory_order_relaxed) & bits) == bits; }

    int32_t GetNumber() const noexcept { return m_number; }
    void SetNumber(int32_t number) noexcept { m_number = number; }
    int32_t GetHostIndex() const noexcept { return m_hostIndex; }
    void SetHostIndex(int32_t index) noexcept { m_hostIndex = index; }
    /// The owner; moved by chain changes on other threads while blocks count their writes at it.
    YParameterOwner* GetOwner() const noexcept { return m_owner.load(std::memory_order_relaxed); }
    /// Moves the parameter to owner; a write of its values at both owners (GetValueWrites).
    void SetOwner(YParameterOwner* owner) noexcept
    {
        CountValueWrite();
        m_owner.store(owner, std::memory_order_relaxed);
        CountValueWrite();
    }
    const YCompactString& GetId() const noexcept { return m_id; }
    void SetId(const YString& id) { m_id = id; }
    void SetHelpText(const YString& text) { m_helpText = text; }

    /// The events, each made by its first call here (to subscribe; not on the audio thread).
    YParameterEvent& GuiUpdateEvent() { return m_guiUpdateEvent.Get(); }
    YParameterEvent& ChangedEvent() { return m_changedEvent.Get(); }
    YParameterEvent& AutomateEvent() { return m_automateEvent.Get(); }
    YParameterEvent& ChangeRequestEvent() { return m_changeRequestEvent.Get(); }
    YParameterEvent& EditedEvent() { return m_editedEvent.Get(); }
    YParameterTouchEvent& TouchEvent() { return m_touchEvent.Get(); }

    /// The argument that the parameter's events carry: {null, this parameter, null}.
    YParameterEventArgs MakeEventArgs() noexcept;

protected:
    /// Counts a write of what processing reads from the parameter at its owner, after the write
    /// (YParameterOwner::GetValueWrites). Any thread; never allocates, never waits.
    void CountValueWrite() const noexcept
    {
        if (YParameterOwner* const owner = GetOwner())
            owner->CountValueWrite();
    }

    int32_t m_number = 0;
    std::atomic<uint32_t> m_flags{kConstructionFlags};
    YLazyObject<YParameterEvent> m_guiUpdateEvent;
    YLazyObject<YParameterEvent> m_changedEvent;
    YLazyObject<YParameterEvent> m_automateEvent;
    YLazyObject<YParameterEvent> m_changeRequestEvent;
    YLazyObject<YParameterEvent> m_editedEvent;
    YLazyObject<YParameterTouchEvent> m_touchEvent;
    int32_t m_hostIndex = 0;
    YCompactString m_id;
    YCompactString m_helpText;

private:
    /// NotifyGUI's post, with the event that has handlers.
    void PostGuiUpdateLatest(YParameterEvent& event) noexcept;
    /// NotifyChanged's firing, with the event that has handlers.
    void FireChanged(YParameterEvent& event);

    std::atomic<YParameterOwner*> m_owner{nullptr};
};
