#pragma once

#include "runtime/xml/YXMLNode.h"

#include <cstdint>
#include <vector>

class YBoundControl;
class YLock;
class YTimeGraphDisplay;
class YTimeGraphListener;
class YTimeGraphParticipant;
class YTimeGraphSource;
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

    /// Appends a participant (not owned) and makes this graph its owner; displays and listeners
    /// take the current shape at once. Main thread; allocates.
    void AddSource(YTimeGraphSource& source);
    void AddDisplay(YTimeGraphDisplay& display);
    void AddListener(YTimeGraphListener& listener);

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

private:
    void InvalidateControls();

    std::vector<YTimeGraphSource*> m_sources;
    std::vector<YTimeGraphDisplay*> m_displays;
    std::vector<YTimeGraphListener*> m_listeners;
    double m_sampleRate = 0.0;
    int32_t m_shownChannels = 0;
    int32_t m_samplesPerPixel = 1;
    bool m_ownMode = false;
    bool* m_mode = &m_ownMode;
    YXMLNode m_savedSettings;
    bool m_hasSavedSettings = false;
};
