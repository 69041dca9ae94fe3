/*
 * Builds the MIDI controller, note controller and arpeggiator sections of a plug-in, registers
 * their parameters and saves or loads them as XML. CreateMIDISections fills the two lists and
 * m_arp; the other methods work on what it created, so an empty list or a null m_arp skips that
 * section. Saving and loading share one path: the context's direction decides whether StoreFlag
 * and StoreEntries write or read. Stored parameter names become indices through
 * FindParameterByName.
 */
#include "plugin/YAudioPlugin.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/text/YTextCompare.h"
#include "runtime/xml/YStoreContext.h"

#include <string>

namespace
{

const YXMLAttributeKey kNoteControllersEnabledKey = YXMLAttributeKey::FromLiteral("NoteControllersEnabled");
const YXMLAttributeKey kControllersEnabledKey = YXMLAttributeKey::FromLiteral("ControllersEnabled");
const YXMLAttributeKey kDoNotLoadFromPresetsKey = YXMLAttributeKey::FromLiteral("DoNotLoadFromPresets");
const YXMLAttributeKey kSingleChannelKey = YXMLAttributeKey::FromLiteral("SingleChannel");

/// Registered parameters per list: entries past this many still work through MIDI.
constexpr int32_t kRegisteredEntries = 32;

// A flag survives a save and a load only if both pass the same absentValue. With true, as for
// m_controllersEnabled, a set flag writes nothing, a cleared one writes 0, and a node without the
// attribute loads as true.
void StoreFlag(const YStoreContext& context, YXMLNode& node, const YXMLAttributeKey& key, bool& value,
               bool absentValue)
{
    if (context.IsSaving())
    {
        if (value != absentValue)
            node.SetAttribute(key, YVariant(static_cast<int8_t>(value ? 1 : 0)));
        return;
    }
    // GetAttribute takes no key: it reads the attribute HasAttribute has just found, so the two
    // calls must stay together in this order.
    value = node.HasAttribute(key) ? node.GetAttribute().GetBool() : absentValue;
}

bool IsEmptyElement(const YXMLNode& node)
{
    return node.GetAttributeCount() == 0 && node.GetChildCount() == 0;
}

// Positions count from 0 without padding: "Controller" and 0 give "Controller0". This name is what
// ties an entry to its saved child, so another format would leave existing entries unfound.
YString NumberedName(const char* word, std::size_t position)
{
    return YString((word + std::to_string(position)).c_str());
}

/// Saves or loads each entry of a list in its numbered child of the list's element; an entry
/// without its child is reset on load, an unassigned entry is not written.
template <typename Entry>
void StoreEntries(const YStoreContext& context, YXMLNode& list, std::vector<std::unique_ptr<Entry>>& entries,
                  const char* word)
{
    for (std::size_t p = 0; p < entries.size(); ++p)
    {
        Entry& entry = *entries[p];
        const YString name = NumberedName(word, p);
        if (context.IsSaving())
        {
            // Skipping leaves a gap in the numbering: with entries 0 and 2 assigned, the list
            // holds Controller0 and Controller2, and loading finds no child for entry 1 and resets
            // it.
            if (entry.m_parameterName.Length() != 0)
                entry.Store(context.Nested(list.GetOrAddSubItem(name)));
        }
        else if (YXMLNode* const child = list.FindSubItem(name.Ref()))
        {
            entry.Store(context.Nested(child));
        }
        else
        {
            entry.Reset();
        }
    }
}

} // namespace

void YAudioPlugin::CreateMIDISections()
{
    // Modules get no controllers whatever the configuration asks for; the arpeggiator below does
    // not depend on this count.
    const int32_t count = (m_kindFlags & kKindModule) ? 0 : m_config.controllerCount;
    m_midiControllers.clear();
    m_noteControllers.clear();
    for (int32_t p = 0; p < count; ++p)
        m_midiControllers.push_back(std::make_unique<YMIDIController>(this, p));
    for (int32_t p = 0; p < count; ++p)
        m_noteControllers.push_back(std::make_unique<YMIDINoteController>(this, p));
    if (count > 0)
        m_config.featureFlags1 |= YPluginConfiguration::kReceivesMIDI;
    if (m_config.sectionSwitches & YPluginConfiguration::kCreateArpeggiator)
    {
        m_arp = std::make_unique<YArp>(this);
        m_config.featureFlags1 |= YPluginConfiguration::kHasArpeggiator;
    }
}

void YAudioPlugin::AddControllerParameters()
{
    // FindParameterByName rewrites older names to start with these two group texts, so a change
    // here needs the same change there.
    const YString controllers = YString::FromLiteral("MIDI controllers");
    const YString noteControllers = YString::FromLiteral("MIDI note controllers");
    const std::size_t controllerCount =
        m_midiControllers.size() < kRegisteredEntries ? m_midiControllers.size() : kRegisteredEntries;
    for (std::size_t p = 0; p < controllerCount; ++p)
    {
        YMIDIController& entry = *m_midiControllers[p];
        AddParameterNamed(&entry.m_enabled, controllers, 73, 0, true);
        AddParameterNamed(&entry.m_value, controllers, 73, 0, true);
        AddParameterNamed(&entry.m_maxValue, controllers, 73, 0, true);
        AddParameterNamed(&entry.m_range, controllers, 73, 0, true);
        AddParameterNamed(&entry.m_invert, controllers, 73, 0, true);
        AddParameterNamed(&entry.m_controller, controllers, 121100, 0, true);
    }
    const std::size_t noteCount =
        m_noteControllers.size() < kRegisteredEntries ? m_noteControllers.size() : kRegisteredEntries;
    for (std::size_t p = 0; p < noteCount; ++p)
    {
        YMIDINoteController& entry = *m_noteControllers[p];
        AddParameterNamed(&entry.m_enabled, noteControllers, 73, 0, true);
        AddParameterNamed(&entry.m_value, noteControllers, 73, 0, true);
        AddParameterNamed(&entry.m_maxValue, noteControllers, 73, 0, true);
        AddParameterNamed(&entry.m_shift, noteControllers, 110000, 0, true);
    }
}

void YAudioPlugin::AddMIDISectionHostParameters()
{
    AddControllerParameters();
    if (m_arp)
    {
        // The product numbers its arpeggiator's parameters from its own base.
        const bool product = CompareNoCase(m_creationName.Ref(), YString::FromLiteral("YXXX").Ref()) == 0;
        m_arp->AddParameters(product ? 91100 : 0);
    }
}

// Applies the same test as StoreControllers, so a preset that must not replace the controllers
// does not clear them either. It has to run before StoreControllers loads, which may change
// m_doNotLoadFromPresets and fills the entries this would wipe.
void YAudioPlugin::ResetControllersForLoad(const YStoreContext& context)
{
    const bool keepControllers = (context.DocumentFlags() & YXMLNode::kPresetDocument) && m_doNotLoadFromPresets;
    if (!keepControllers)
        for (auto& entry : m_midiControllers)
            entry->Reset();
    for (auto& entry : m_noteControllers)
        entry->Reset();
}

void YAudioPlugin::StoreControllers(const YStoreContext& context)
{
    YCatchAll::Run("YAudioPlugin::StoreControllers", [&] {
        YXMLNode& element = *context.m_node;
        if (context.IsSaving())
        {
            StoreFlag(context, element, kNoteControllersEnabledKey, m_noteControllersEnabled, false);
            StoreFlag(context, element, kControllersEnabledKey, m_controllersEnabled, true);
        }
        else
        {
            StoreFlag(context, element, kNoteControllersEnabledKey, m_noteControllersEnabled, false);
        }
        // The plug-in's current m_doNotLoadFromPresets decides, not the value in the preset. When
        // it applies, m_singleChannel and the flag itself also stay as they are, while the note
        // controllers still load.
        const bool keepControllers = !context.IsSaving() &&
                                     (context.DocumentFlags() & YXMLNode::kPresetDocument) && m_doNotLoadFromPresets;
        if (keepControllers)
        {
            // A preset leaves the assignments alone; their targets follow the current list.
            for (auto& entry : m_midiControllers)
                entry->m_targetIndex =
                    entry->m_parameterName.Length() == 0 ? -1 : ResolveParameterName(entry->m_parameterName);
        }
        else
        {
            // Saving has already written this flag above. Loading reads it only in this branch, so
            // a preset that leaves the controllers alone cannot switch them on or off.
            if (!context.IsSaving())
                StoreFlag(context, element, kControllersEnabledKey, m_controllersEnabled, true);
            if (!m_midiControllers.empty())
            {
                YXMLNode* const list = element.GetOrAddSubItem(YString::FromLiteral("Controllers"));
                StoreEntries(context, *list, m_midiControllers, "Controller");
                StoreFlag(context, *list, kDoNotLoadFromPresetsKey, m_doNotLoadFromPresets, false);
                StoreFlag(context, *list, kSingleChannelKey, m_singleChannel, true);
                // Checked after the flags, because one non-default flag must keep the element even
                // when no entry is assigned. On load this also removes an element that
                // GetOrAddSubItem had to add.
                if (IsEmptyElement(*list))
                    list->Delete();
            }
        }
        if (!m_noteControllers.empty())
        {
            YXMLNode* const list = element.GetOrAddSubItem(YString::FromLiteral("NoteControllers"));
            StoreEntries(context, *list, m_noteControllers, "NoteController");
            if (IsEmptyElement(*list))
                list->Delete();
        }
    });
}

void YAudioPlugin::StoreArpeggiator(const YStoreContext& context)
{
    if (!m_arp)
        return;
    YXMLNode* const element = context.m_node->GetOrAddSubItem(YString::FromLiteral("Arp"));
    m_arp->Store(context.Nested(element), true);
    // A missing element loads as an empty one; neither form is left behind empty.
    if (IsEmptyElement(*element))
        element->Delete();
}

void YAudioPlugin::ResetArpeggiator()
{
    if (m_arp)
        m_arp->Reset();
}

// A result of -1 means no target. The lookup may settle on a merely similar name, and only the
// index comes back: the stored text stays as it was.
int32_t YAudioPlugin::ResolveParameterName(const YString& name)
{
    return FindParameterByName(name);
}

void YAudioPlugin::AddSectionParameter(YParameter* parameter, const YString& group, int32_t number,
                                       int32_t hostVisible, bool keepLarger)
{
    AddParameterNamed(parameter, group, number, hostVisible, keepLarger);
}
