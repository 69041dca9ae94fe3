#pragma once

#include "runtime/xml/YXMLNode.h"

#include "modulation/timegraph/YTimeGraphDisplay.h"
#include "modulation/timegraph/YTimeGraphListener.h"
#include "modulation/timegraph/YTimeGraphSource.h"

#include <cstdint>
#include <memory>
#include <vector>

class YBoundControl;
class YLock;
class YTimeGraphParticipant;
struct YStoreContext;

/// The time-graph engine under the level displays: sources take the signal history from the
/// processing code, displays (stored as "M" elements) and listeners (stored as "T" elements) turn
/// it into pictures. The engine decides per block which of them must be fed, scales time (seconds
/// per pixel, channels, sample rate) and stores its settings with those of its owner.
///
/// Threads: sources are fed on the audio thread, which only asks the activity rules; the update,
/// the store and the editor run on the main thread; only Reset takes the owner's lock.
class YTimeGraph
{
public:
    /// Options bits.
    static constexpr uint8_t kPeriodDetection = 0x1; ///< "DetectSecondsPerPixel" is stored
    static constexpr uint8_t kTempoSync = 0x2;       ///< "TempoSyncValue" is stored
    /// Store-options bit: the Mode flag is stored (with a host control).
    static constexpr uint8_t kStoreMode = 0x8;
    static constexpr int32_t kGuideCount = 4;

    YTimeGraph();
    ~YTimeGraph();
    YTimeGraph(const YTimeGraph&) = delete;
    YTimeGraph& operator=(const YTimeGraph&) = delete;

    /// Appends a participant, which the graph owns from then on (its destructor deletes every
    /// source, display and listener), and makes this graph its owner; displays and listeners take
    /// the current shape at once. Answers the participant. Main thread; allocates.
    template <typename T> T& AddSource(std::unique_ptr<T> source)
    {
        T& added = *source;
        Adopt(std::unique_ptr<YTimeGraphSource>(std::move(source)));
        return added;
    }
    template <typename T> T& AddDisplay(std::unique_ptr<T> display)
    {
        T& added = *display;
        Adopt(std::unique_ptr<YTimeGraphDisplay>(std::move(display)));
        return added;
    }
    template <typename T> T& AddListener(std::unique_ptr<T> listener)
    {
        T& added = *listener;
        Adopt(std::unique_ptr<YTimeGraphListener>(std::move(listener)));
        return added;
    }

    /// Shows min(channels, maximum) channels from the first channel, which stays inside the
    /// count, then SetSampleRate.
    void SetChannels(int32_t channels, double sampleRate);
    /// Samples per pixel from the seconds per pixel (nearest, ties to even, at least 1); from 1 Hz
    /// up every participant gets the new shape (sources, displays, listeners); the controls repaint.
    void SetSampleRate(double sampleRate);
    /// Under the lock (waiting, when one is set): every source and display is reset; then the
    /// controls repaint.
    void Reset();
    /// The display update: the host control decides the visibility; listeners update in mode on
    /// (or without a host control), displays in mode off (or without one). Main thread.
    void ProcessUpdate();

    /// Whether a live participant (a display, or the source that feeds it) must be fed this
    /// block. Audio thread; never waits.
    bool IsSourceActive(const YTimeGraphParticipant& participant) const noexcept;
    /// Whether a participant in static mode (a listener, or its source) must be fed this block.
    /// Audio thread; never waits.
    bool IsSourceActiveStatic(const YTimeGraphParticipant& participant) const noexcept;

    /// Stores or loads the settings on the context's element ("SecondsPerPixel", the optional
    /// "DetectSecondsPerPixel", "TempoSyncValue" and "Mode", "Enabled", "TimeGraphStatic",
    /// "ProcessHiddenGraphs", "Guide0" to "Guide3", then the displays' and listeners' elements).
    /// While not attached, the element is kept and given back whole.
    void Store(const YStoreContext& context);
    /// Stores or loads kGuideCount guide values under key followed by first + i; a load prefers
    /// a child of that name (its required "value"), then the attribute, else defaultValue.
    static void StoreGuides(const YStoreContext& context, double* guides, const char* key, int32_t first,
                            double defaultValue);

    int32_t GetShownChannels() const noexcept { return m_shownChannels; }
    int32_t GetFirstChannel() const noexcept { return m_firstChannel; }
    int32_t GetSamplesPerPixel() const noexcept { return m_samplesPerPixel; }
    double GetSampleRate() const noexcept { return m_sampleRate; }
    bool GetMode() const noexcept { return *m_mode; }
    /// Points the mode at a flag the owner shares (null: the graph's own flag).
    void SetModeFlag(bool* flag) noexcept { m_mode = flag != nullptr ? flag : &m_ownMode; }
    bool HasSavedSettings() const noexcept { return m_hasSavedSettings; }

    bool m_attached = false;
    bool m_frozen = false;
    YBoundControl* m_graphControl = nullptr;
    YBoundControl* m_secondGraphControl = nullptr;
    /// The control whose visibility decides whether the displays are shown.
    YBoundControl* m_hostControl = nullptr;
    /// A consumer outside the editor keeps the graph working while hidden.
    bool m_externalConsumer = false;
    /// The owner's lock, taken by Reset (not owned).
    YLock* m_lock = nullptr;
    int32_t m_firstChannel = 0;
    int32_t m_maxChannels = 8;
    double m_secondsPerPixel = 0.005;
    bool m_detectSecondsPerPixel = false;
    int32_t m_tempoSyncValue = 0;
    double m_guides[kGuideCount] = {1.0, 1.0, 1.0, 1.0};
    bool m_enabled = true;
    bool m_visible = true;
    /// Read by the history sources when they are set up.
    bool m_timeGraphStatic = true;
    /// Listeners work even when not shown.
    bool m_processHiddenGraphs = false;
    uint8_t m_options = 0;
    uint8_t m_storeOptions = 0x1F;
    bool m_timeGraphStaticStored = true;
    /// The write position of the meter histories in static mode, handed over by their sources.
    int32_t m_staticWritePosition = 0;
    /// The range of the gain-reduction histories in dB: 0 dB at the top, this at the bottom.
    int32_t m_historyRange = -40;
    /// How the bar meters build their panels: kHorizontalBars, kValueButton, kChannelValues,
    /// kSilenceStyle (decibel texts with " dB" and "silence").
    static constexpr uint8_t kHorizontalBars = 0x1, kValueButton = 0x2, kChannelValues = 0x4, kSilenceStyle = 0x8;
    uint8_t m_meterFlags = kValueButton;
    /// Fonts of the bar meters' name labels and value buttons; the buttons' minimal width and the
    /// labels' width beside horizontal bars, in pixels at scale 1.
    int32_t m_labelFont = 1;
    int32_t m_buttonFont = 0;
    int32_t m_buttonWidth = 40;
    int32_t m_labelWidth = 80;

private:
    void InvalidateControls();
    void Adopt(std::unique_ptr<YTimeGraphSource> source);
    void Adopt(std::unique_ptr<YTimeGraphDisplay> display);
    void Adopt(std::unique_ptr<YTimeGraphListener> listener);

    std::vector<std::unique_ptr<YTimeGraphSource>> m_sources;
    std::vector<std::unique_ptr<YTimeGraphDisplay>> m_displays;
    std::vector<std::unique_ptr<YTimeGraphListener>> m_listeners;
    double m_sampleRate = 0.0;
    int32_t m_shownChannels = 0;
    int32_t m_samplesPerPixel = 1;
    bool m_ownMode = false;
    bool* m_mode = &m_ownMode;
    YXMLNode m_savedSettings;
    bool m_hasSavedSettings = false;
};
