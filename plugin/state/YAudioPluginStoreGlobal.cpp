#include "plugin/YAudioPlugin.h"

#include "foundation/format/YFormatter.h"
#include "foundation/core/YStringSwitch.h"
#include "runtime/xml/YStoreContext.h"

#include <atomic>

namespace
{

/// Names of the channel modes, by mode number.
constexpr const char* kChannelModeNames[13] = {
    "Left + Right",      "Left",   "Right",        "Mono",
    "Stereo",            "Mono + Stereo",          "Left + Right (neg)",
    "Left & zero Right", "Right & zero Left",      "Mono & zero Stereo",
    "Stereo & zero Mono", "Surround", "Ambisonics"};
const YStringSwitch<13> kChannelModes(kChannelModeNames);

// Section-flag and host-list bits that decide which options a plug-in stores.
constexpr uint8_t kAGCStored = 0x20;                 // host-list flags
constexpr uint8_t kLimiterStored = 0x40;             // host-list flags
constexpr uint8_t kAuditionStored = 0x80;            // host-list flags
constexpr uint8_t kSincStored = 0x80;                // host-list flags 2
constexpr uint8_t kPhaseSyncStored = 0x40;           // host-list flags 2
constexpr uint8_t kPhaseSyncExcluded = 0x08;         // first section-flags byte
constexpr uint8_t kParallelizationStored = 0x10;     // third section-flags byte

/// Default of the modulation block size and of its offline form.
constexpr int32_t kDefaultLFOBlockSize = 256;
constexpr int32_t kDefaultLFOBlockSizeOffline = 2048;
/// Controller number that matches no controller.
constexpr int32_t kNoController = 135;
constexpr int32_t kDefaultSlots[YAudioPlugin::kControllerSlots] = {
    1, 2, 11, kNoController, kNoController, kNoController, kNoController, kNoController,
    kNoController, kNoController, kNoController, kNoController, kNoController, kNoController, kNoController,
    kNoController};

/// Moves one attribute between a setting and the node: written only when it differs from the
/// default; read back as the default when absent.
class OptionStore
{
public:
    explicit OptionStore(const YStoreContext& context) noexcept : m_node(*context.m_node), m_save(context.IsSaving()) {}

    void Bool(const char* name, uint8_t& value, bool defaultValue)
    {
        const YHashedName key = YHashedName::FromLiteral(name);
        if (m_save)
        {
            if ((value != 0) != defaultValue)
                m_node.SetAttribute(key, YVariant(static_cast<int8_t>(value != 0 ? 1 : 0)));
            return;
        }
        // Some options are read by the blocks before they hold the processing lock (sleep on
        // silence): written in one step.
        std::atomic_ref<uint8_t>(value).store(
            (m_node.HasAttribute(key) ? m_node.GetAttribute().GetBool() : defaultValue) ? 1 : 0, std::memory_order_relaxed);
    }
    void Bool(const char* name, bool& value, bool defaultValue)
    {
        // Some are read by a host's thread while a load or a save runs on another (sample-accurate
        // automation): each is read and written in one step. A save only reads them.
        const std::atomic_ref<bool> field(value);
        uint8_t byte = field.load(std::memory_order_relaxed) ? 1 : 0;
        Bool(name, byte, defaultValue);
        if (!m_save)
            field.store(byte != 0, std::memory_order_relaxed);
    }
    void Int(const YString& name, int32_t& value, int32_t defaultValue)
    {
        Int(YHashedName(name), value, defaultValue);
    }
    void Int(const YHashedName& key, int32_t& value, int32_t defaultValue)
    {
        // Some are read by the blocks (the modulation's sub-block lengths) while a load, or a save,
        // runs on another thread: each is read and written in one step.
        const std::atomic_ref<int32_t> field(value);
        if (m_save)
        {
            const int32_t saved = field.load(std::memory_order_relaxed);
            if (saved != defaultValue)
                m_node.SetAttribute(key, YVariant(saved));
            return;
        }
        field.store(m_node.HasAttribute(key) ? m_node.GetAttribute().GetInt() : defaultValue, std::memory_order_relaxed);
    }
    bool IsSaving() const noexcept { return m_save; }
    YXMLNode& Node() noexcept { return m_node; }

private:
    YXMLNode& m_node;
    bool m_save;
};

/// The oversampling choice of a stored factor: the nearest table entry at or above it; below 2 and
/// above 1024 the first choice.
int32_t ChoiceOfFactor(int32_t factor) noexcept
{
    if (factor < 2 || factor > 1024)
        return 0;
    for (int32_t choice = 1; choice < 15; ++choice)
        if (factor <= YAudioPlugin::kOversamplingFactors[choice])
            return choice;
    return 0;
}

/// Saves the factor of the parameter's choice (not for the first), or loads a factor into it.
void StoreOversampling(OptionStore& store, const char* name, YParameterInt& parameter)
{
    YValueInt& value = parameter.Value();
    int32_t choice = value.Get();
    choice = choice < 0 ? 0 : (choice > 14 ? 14 : choice);
    int32_t factor = YAudioPlugin::kOversamplingFactors[choice];
    store.Int(YString::FromLiteral(name), factor, 1);
    if (store.IsSaving())
        return;
    value.Reference().Set(ChoiceOfFactor(factor));
    value.Reference().m_changed = 1;
    value.Clamp();
}

YString SlotName(const char* prefix, int32_t slot)
{
    YFormatter text(YString::FromLiteral("{0}{1}"));
    text.Arg(YString::FromLiteral(prefix).Ref()).ArgInt(slot);
    return text.GetResult();
}

/// The keys of the controller map's slots, "MC" and "MCmpe" with the slot number from 1, named
/// and hashed once for every store (a load runs them under the processing lock). The texts are
/// short enough to live inside their keys, so copies share no storage between threads.
struct ControllerSlotKeys
{
    YHashedName number[YAudioPlugin::kControllerSlots];
    YHashedName mpe[YAudioPlugin::kControllerSlots];

    static const ControllerSlotKeys& Get()
    {
        static const ControllerSlotKeys keys = [] {
            ControllerSlotKeys made;
            for (int32_t i = 0; i < YAudioPlugin::kControllerSlots; ++i)
            {
                made.number[i].Set(SlotName("MC", i + 1));
                made.mpe[i].Set(SlotName("MCmpe", i + 1));
            }
            return made;
        }();
        return keys;
    }
};

} // namespace

void YAudioPlugin::StoreGlobal(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    OptionStore store(context);
    YXMLNode& node = store.Node();
    const bool load = !context.IsSaving();
    const bool module = (m_kindFlags & kKindModule) != 0;
    const int32_t defaultMode = module ? kSurround : kLeftRight;
    // A top-level plug-in with no more than two channels has no surround modes.
    const auto fallenBack = [&](int32_t mode) {
        return !module && mode >= kSurround && m_config.maximumChannelCount <= 2 ? kLeftRight : mode;
    };
    const auto fallBack = [&] { m_channelModeSetting = fallenBack(m_channelModeSetting); };

    const YHashedName modeKey = YHashedName::FromLiteral("ChannelMode");
    // A save writes the mode as loading the document gives it, leaving the setting alone.
    const int32_t savedMode = fallenBack(m_channelModeSetting);
    if (!load)
    {
        if (savedMode != defaultMode && savedMode >= 0 && savedMode <= kAmbisonics)
            node.SetAttribute(modeKey, YVariant(YString::FromLiteral(kChannelModeNames[savedMode])));
    }
    else if (node.HasAttribute(modeKey))
    {
        const int32_t mode = kChannelModes.Find(node.GetAttribute().GetString());
        m_channelModeSetting = mode < 0 ? kLeftRight : mode;
    }
    else
    {
        m_channelModeSetting = defaultMode;
    }
    const int32_t mode = load ? m_channelModeSetting : savedMode;
    if (mode == kSurround || mode == kAmbisonics)
    {
        if (load)
            m_surround.SetChannelCount(m_config.maximumChannelCount);
        m_surround.Store(context);
    }
    if (load)
    {
        // An older switch that overrides the mode.
        const YHashedName surroundKey = YHashedName::FromLiteral("EnableSurroundProcessing");
        if (node.HasAttribute(surroundKey))
            m_channelModeSetting = node.GetAttribute().GetInt() != 0 ? kSurround : kLeftRight;
        fallBack();
    }

    if (m_config.hostListFlags & YPluginConfiguration::kBypassIsHostParameter)
    {
        bool bypass = m_bypass.IsOn();
        store.Bool("Bypass", bypass, false);
        if (load)
            SetBypass(bypass);
    }
    store.Bool("SmartBypass", m_options.smartBypass, true);
    store.Int(YString::FromLiteral("MaxLFOBlockSizeOffline"), GetSharedSettings().maxLFOBlockSizeOffline, kDefaultLFOBlockSizeOffline);
    store.Bool("RandomizerCompensation", m_options.randomizerCompensation, true);
    if (m_config.hostListFlags & kAGCStored)
        store.Bool("AGC", m_options.agc, false);
    if (m_config.hostListFlags & kLimiterStored)
        store.Bool("Limiter", m_options.limiter, false);
    if (m_config.hostListFlags & kAuditionStored)
        store.Bool("AuditionDifference", m_options.auditionDifference, false);
    store.Bool("EnableLatencyReporting", m_options.enableLatencyReporting, true);
    store.Bool("SleepOnSilence", m_options.sleepOnSilence, true);
    StoreOversampling(store, "Upsampling", m_oversamplingNormal);
    StoreOversampling(store, "UpsamplingOffline", m_oversamplingOffline);
    bool hq = m_hqOversampling.IsOn();
    store.Bool("HQUpsampling", hq, true);
    if (load)
        m_hqOversampling.SetNormalized(hq ? 1.0 : 0.0);
    StoreMIDIControllerMap(context);
    if (load)
    {
        UpdateOversamplingFactor();
        // The options a module's rest read (the difference audition, sleep on silence) may have moved.
        CountValueWrite();
    }
}

void YAudioPlugin::StoreEngineOptions(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    OptionStore store(context);
    const bool load = !context.IsSaving();
    const bool presetLoad = load && (context.DocumentFlags() & YXMLNode::kPresetDocument) != 0;
    if (!presetLoad)
    {
        store.Int(YString::FromLiteral("MaxLFOBlockSize"), GetSharedSettings().maxLFOBlockSize, kDefaultLFOBlockSize);
        if (m_config.sectionFlags[2] & kParallelizationStored)
            store.Bool("Parallelization", m_options.parallelization, false);
    }
    store.Bool("SampleAccurateEvents", m_sampleAccurate, true);
    const bool module = (m_kindFlags & kKindModule) != 0;
    const bool takesMIDI = m_inputBusCount == 0 || (m_config.featureFlags1 & YPluginConfiguration::kReceivesMIDI) != 0;
    if (takesMIDI && !module)
        store.Bool("MIDIThru", m_midiThru, false);
    if (m_config.hostListFlags2 & kSincStored)
        store.Bool("Sinc", m_sinc, false);
    if ((m_config.hostListFlags2 & kPhaseSyncStored) && !(m_config.sectionFlags[0] & kPhaseSyncExcluded))
    {
        // Written at every value; a document without it leaves the setting as it is.
        const YHashedName key = YHashedName::FromLiteral("SynchronizePhase");
        if (!load)
            store.Node().SetAttribute(key, YVariant(static_cast<int8_t>(m_synchronizePhase ? 1 : 0)));
        else if (store.Node().HasAttribute(key))
            m_synchronizePhase = store.Node().GetAttribute().GetBool();
    }
}

void YAudioPlugin::StoreMIDIControllerMap(const YStoreContext& context)
{
    if (context.m_node == nullptr)
        return;
    OptionStore store(context);
    const ControllerSlotKeys& keys = ControllerSlotKeys::Get();
    for (int32_t i = 0; i < kControllerSlots; ++i)
    {
        store.Int(keys.number[i], m_controllerSlots[i], kDefaultSlots[i]);
        const YHashedName& key = keys.mpe[i];
        if (context.IsSaving())
        {
            if (m_controllerSlotMPE[i] != 0)
                store.Node().SetAttribute(key, YVariant(static_cast<int8_t>(1)));
        }
        else
        {
            m_controllerSlotMPE[i] = store.Node().HasAttribute(key) && store.Node().GetAttribute().GetBool() ? 1 : 0;
        }
    }
}
