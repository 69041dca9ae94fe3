/*
 * Builds the fixed list of source texts a controller can be assigned to, and sets up, resets and
 * stores one controller. The position of a text in the list is the source number, so the choice
 * parameter, its default and the stored value all depend on the order in which the texts are
 * built. The constructor connects the parameters to that list, Reset returns the settings to their
 * defaults, and Store reads or writes them, falling back on Reset when loading finds no usable
 * target.
 */
#include "midi/controllers/YMIDIController.h"

#include "midi/controllers/YMIDISectionHost.h"
#include "midi/detail/YControllerSetup.h"
#include "midi/detail/YSectionStore.h"

#include <string>
#include <vector>

namespace
{

// These names are the storage format: Store uses the same key for saving and loading, so renaming
// one would leave values saved earlier unread.
const YXMLAttributeKey kEnabledKey = YXMLAttributeKey::FromLiteral("Enabled");
const YXMLAttributeKey kValueKey = YXMLAttributeKey::FromLiteral("Value");
const YXMLAttributeKey kMaxValueKey = YXMLAttributeKey::FromLiteral("MaxValue");
const YXMLAttributeKey kRangeKey = YXMLAttributeKey::FromLiteral("Range");
const YXMLAttributeKey kInvertKey = YXMLAttributeKey::FromLiteral("Invert");
const YXMLAttributeKey kChannelKey = YXMLAttributeKey::FromLiteral("Channel");
const YXMLAttributeKey kControllerKey = YXMLAttributeKey::FromLiteral("Controller");
const YXMLAttributeKey kFullRangeKey = YXMLAttributeKey::FromLiteral("FullRange");
const YXMLAttributeKey kInterpolatedKey = YXMLAttributeKey::FromLiteral("Interpolated");
const YXMLAttributeKey kTriggerKey = YXMLAttributeKey::FromLiteral("Trigger");
const YXMLAttributeKey kToggleKey = YXMLAttributeKey::FromLiteral("Toggle");

// Pads with leading zeros to three characters, so 7 gives "007" and 120 stays as it is. Callers
// pass 0 to 127.
std::string Number3(int32_t n)
{
    std::string text = std::to_string(n);
    while (text.size() < 3)
        text.insert(text.begin(), '0');
    return text;
}

/// The source texts, built once: the group label, the three-digit number and the name.
std::vector<std::string> BuildSourceTexts()
{
    // An empty entry keeps its place so that later names stay on their numbers; entry 3 yields
    // just "Global 003".
    static const char* const kGlobal[14] = {"Bank select", "Modulation wheel", "Breath controller", "",
                                            "Foot controller", "Glide time", "Data entry", "Volume",
                                            "Balance", "", "Panorama", "Expression", "Effect 1", "Effect 2"};
    static const char* const kPedals[6] = {"Sustain", "Portamento", "Sostenuto", "Soft pedal", "Legato", "Hold 2"};
    static const char* const kSynth[5] = {"Sound variation", "Resonance", "Release time", "Attack time", "Cut-off"};
    static const char* const kEffects[5] = {"Reverb", "Tremolo", "Chorus", "Detune", "Phaser"};
    static const char* const kActions[8] = {"All sound off", "All controllers off", "Local control", "All notes off",
                                            "off", "on", "Mono on", "Poly on"};
    static const char* const kSpecial[7] = {"Aftertouch", "Pitch-bend", "Velocity (on & off)", "Velocity (on)",
                                            "Note on/off", "Note index", "Note index (on)"};
    // Leaves out the separating space when the name is empty, so no text ends in a blank.
    auto named = [](const char* group, int32_t n, const std::string& name) {
        std::string text = std::string(group) + " " + Number3(n);
        if (!name.empty())
            text += " " + name;
        return text;
    };
    // Each loop continues where the previous one stopped, so the text for n lands at index n for 0
    // to 127. A gap or an extra entry would shift every later source and change what a stored
    // number selects.
    std::vector<std::string> texts;
    texts.reserve(YMIDIController::kSourceCount);
    for (int32_t n = 0; n <= 13; ++n)
        texts.push_back(named("Global", n, kGlobal[n]));
    for (int32_t n = 14; n <= 31; ++n)
    {
        std::string name;
        // Numbers 14 and 15 stay unnamed; 16 becomes "Knob 1", 21 "Knob 6", 22 "Ctrl 1" and 31
        // "Ctrl 10".
        if (n >= 16 && n <= 21)
            name = "Knob " + std::to_string(n - 15);
        else if (n >= 22)
            name = "Ctrl " + std::to_string(n - 21);
        texts.push_back(named("User", n, name));
    }
    for (int32_t n = 32; n <= 63; ++n)
        texts.push_back(named("X", n, std::string()));
    for (int32_t n = 64; n <= 69; ++n)
        texts.push_back(named("Pedals", n, kPedals[n - 64]));
    for (int32_t n = 70; n <= 90; ++n)
    {
        std::string name;
        // The table covers 70 to 74, then the counted names restart at 1: 75 gives "Control 1" and
        // 80 gives "Tone 1", up to "Tone 11" at 90.
        if (n <= 74)
            name = kSynth[n - 70];
        else if (n <= 79)
            name = "Control " + std::to_string(n - 74);
        else
            name = "Tone " + std::to_string(n - 79);
        texts.push_back(named("Synth", n, name));
    }
    for (int32_t n = 91; n <= 95; ++n)
        texts.push_back(named("Effects", n, kEffects[n - 91]));
    for (int32_t n = 96; n <= 119; ++n)
        texts.push_back(named("Utility", n, std::string()));
    for (int32_t n = 120; n <= 127; ++n)
        texts.push_back(named("Action", n, kActions[n - 120]));
    // The seven special sources follow at indices 128 to 134, which puts "Main 1" at 135 and "Main
    // 16" at 150.
    for (const char* special : kSpecial)
        texts.push_back(std::string("Special ") + special);
    for (int32_t slot = 1; slot <= 16; ++slot)
        texts.push_back("Main " + std::to_string(slot));
    return texts;
}

} // namespace

// Both vectors are built on the first call and never changed afterwards, so the returned pointers
// stay valid until static destruction. That first call allocates; later ones only return the
// array.
const char* const* YMIDIController::GetSourceTexts() noexcept
{
    static const std::vector<std::string> s_texts = BuildSourceTexts();
    // Must come after the texts: it stores the address of each string's characters, which would
    // dangle if the text vector were later altered.
    static const std::vector<const char*> s_pointers = [] {
        std::vector<const char*> pointers;
        for (const std::string& text : s_texts)
            pointers.push_back(text.c_str());
        return pointers;
    }();
    return s_pointers.data();
}

YMIDIController::YMIDIController(YMIDISectionHost* owner, int32_t position) : m_owner(owner)
{
    using YControllerSetup::InitRangeEnd;
    using YControllerSetup::Name;
    m_enabled.Init(nullptr, Name(position, "Enabled"), YString(), YString(), false, false);
    m_invert.Init(nullptr, Name(position, "Invert"), YString(), YString(), false, false);
    InitRangeEnd(m_value, Name(position, "Value"), 0.0);
    InitRangeEnd(m_maxValue, Name(position, "MaxValue"), 1.0);
    InitRangeEnd(m_range, Name(position, "Range"), 1.0);
    // The list needs at least kSourceCount texts, since only the pointer and this count are handed
    // over.
    m_controller.Value().SetItems(GetSourceTexts(), kSourceCount);
    // Index 1 is "Global 001 Modulation wheel", the same source Store falls back on.
    m_controller.Init(nullptr, Name(position, "Controller"), YString(), YString(), 1);
}

// Clears the target as well as the settings, but keeps the owner. The plain fields get the same
// values that Store passes as fallbacks, so the two places must be changed together.
void YMIDIController::Reset()
{
    m_targetIndex = -1;
    m_parameterName = YString();
    m_enabled.Reference().Set(m_enabled.GetDefault());
    m_invert.Reference().Set(m_invert.GetDefault());
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (YParameterDouble* parameter : {static_cast<YParameterDouble*>(&m_value), static_cast<YParameterDouble*>(&m_maxValue),
                                        static_cast<YParameterDouble*>(&m_range)})
    {
        // The order matters: the default is written, then clamped, and only then is the applied
        // state synchronised with the final value.
        parameter->Value().Reference().Set(parameter->Value().GetDefault());
        parameter->Value().Clamp();
        parameter->SyncApplied();
    }
    m_controller.Value().Reference().Set(m_controller.Value().GetDefault());
    m_channel = 0;
    m_fullRange = kRangeToMax;
    m_interpolated = true;
    m_trigger = false;
    m_toggle = false;
}

void YMIDIController::Store(const YStoreContext& context)
{
    YSectionStore::Switch(context, kEnabledKey, m_enabled);
    // Enabled is handled before the target is known. If Target returns false, saving stops with
    // nothing further written, while loading resets everything, including the Enabled value just
    // read.
    if (!YSectionStore::Target(context, m_parameterName, m_targetIndex, m_owner))
    {
        if (!context.IsSaving())
            Reset();
        return;
    }
    YSectionStore::Double(context, kValueKey, m_value);
    YSectionStore::Double(context, kMaxValueKey, m_maxValue);
    YSectionStore::Double(context, kRangeKey, m_range);
    YSectionStore::Switch(context, kInvertKey, m_invert);
    YSectionStore::Int(context, kChannelKey, m_channel, 0);
    // A stored source outside the list would index past the texts and the slot table.
    YSectionStore::Index(context, kControllerKey, m_controller, 1);
    YSectionStore::Int(context, kFullRangeKey, m_fullRange, kRangeToMax);
    YSectionStore::Flag(context, kInterpolatedKey, m_interpolated, true);
    YSectionStore::Flag(context, kTriggerKey, m_trigger, false);
    YSectionStore::Flag(context, kToggleKey, m_toggle, false);
}
