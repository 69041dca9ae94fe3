/*
 * Assembles the plug-in from a description document and a module-chain document. The constructor
 * loads the description, and the parameter, section and host-list steps then read counts and
 * switches from it. Initialize applies the chain and afterwards resolves the module and parameter
 * names the description mentions, since those lookups need the chain in place. The list helpers at
 * the top split and parse the comma-separated attributes, while the callers decide whether a bad
 * entry is an error or is ignored.
 */
#include "modules/product/CustomPlugin.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "modules/product/YProductDocuments.h"
#include "parameters/classes/YParameterDouble.h"
#include "plugin/editor/YPluginEditorFactory.h"
#include "plugin/YParameterOrderDeferral.h"
#include "runtime/module/YModule.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{

YXMLAttributeKey Key(const char* name)
{
    return YXMLAttributeKey::FromLiteral(name);
}

int32_t ReadInt(YXMLNode& description, const char* name, int32_t defaultValue)
{
    // GetAttribute takes no key: it reads the attribute that the preceding HasAttribute found on
    // the same node. Keep the two calls paired, with no other lookup on that node between them.
    return description.HasAttribute(Key(name)) ? description.GetAttribute().GetInt() : defaultValue;
}

/// The decimal integer at the start of a piece: an optional '-', then digits up to the first
/// other character; nothing for a piece without digits.
std::optional<int32_t> LeadingInteger(const std::u16string& piece)
{
    std::size_t at = 0;
    while (at < piece.size() && piece[at] <= u' ')
        ++at;
    const bool negative = at < piece.size() && piece[at] == u'-';
    if (negative)
        ++at;
    if (at >= piece.size() || piece[at] < u'0' || piece[at] > u'9')
        return std::nullopt;
    int64_t value = 0;
    // Once the value reaches 100000000000, further digits are consumed but no longer added, so it
    // stays below 10^12 and cannot overflow int64_t. Parsing ends at the first non-digit: "12ab"
    // gives 12.
    for (; at < piece.size() && piece[at] >= u'0' && piece[at] <= u'9'; ++at)
        value = value < 100000000000LL ? value * 10 + (piece[at] - u'0') : value;
    value = negative ? -value : value;
    return value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(value);
}

/// The pieces of a comma-separated list, each without the characters of code 32 or below around
/// it.
std::vector<std::u16string> TrimmedPieces(const std::u16string& list)
{
    std::vector<std::u16string> pieces;
    std::size_t start = 0;
    // The comparison includes the end of the list, so an empty list gives one empty piece and "1,
    // 3," gives "1", "3" and "". Callers must be ready for empty pieces.
    while (start <= list.size())
    {
        // With no comma left, find returns npos and min turns it into the list's size; start then
        // becomes size + 1, which ends the loop.
        const std::size_t comma = std::min(list.find(u',', start), list.size());
        std::size_t first = start, last = comma;
        while (first < last && list[first] <= u' ')
            ++first;
        while (last > first && list[last - 1] <= u' ')
            --last;
        pieces.push_back(list.substr(first, last - first));
        start = comma + 1;
    }
    return pieces;
}

} // namespace

CustomPlugin::CustomPlugin(const YPluginCreationRecord& record) : YAudioPluginCustomTemplate(record)
{
    m_ceilingParameter = nullptr;
    SetName(YString::FromLiteral("Brenvatica"), YString());
    m_description = std::make_unique<YPluginDescription>();
    // The presets are given the description by reference, so it has to exist first. It is also
    // declared before them in the class and is therefore destroyed after them.
    m_presets = std::make_unique<YPluginPresets>(*this, *m_description);
    m_description->UpdateSwitches();
    YProductDocuments::Load(YProductDocuments::Description(), *m_description);
    YPluginDescription::ApplyFeatureSwitches(GetSharedSettings().features, *m_description);
}

CustomPlugin::~CustomPlugin() = default;

int32_t CustomPlugin::ReadPublicMulti()
{
    return ReadInt(*m_description, "publicmulti", 0);
}

void CustomPlugin::DefineParameters()
{
    YAudioPluginCustomTemplate::DefineParameters();
    m_config.minimumChannelCount = 1;
    m_config.maximumChannelCount = 2;
    m_config.limit = std::numeric_limits<int32_t>::max();
    // AfterDefineHostParameters tests this bit; without it, the host visibility of the parameters
    // would be left as the base set it.
    m_config.flags5 |= YPluginConfiguration::kMarkHostParameters;

    YXMLNode& d = *m_description;
    m_config.multiParameterCount = ReadInt(d, "multi", 0);
    m_config.modulatorCount = ReadInt(d, "mod", 0);
    m_config.controllerCount = ReadInt(d, "midi", 0);
    // Both branches write the bit, so whatever the template left there is replaced. An absent
    // attribute clears it.
    if (ReadInt(d, "resetonpreset", 0) != 0)
        m_config.flags5 |= YPluginConfiguration::kResetOnPreset;
    else
        m_config.flags5 &= static_cast<uint8_t>(~YPluginConfiguration::kResetOnPreset);
    // Any non-zero "sidechain" gives two input buses, the main one and one more, and all of them
    // are marked as in use.
    const int32_t buses = ReadInt(d, "sidechain", 0) != 0 ? 2 : 1;
    m_inputBusCount = buses;
    m_inputBusesInUse = buses;

    // The comparison slots and the oversampling choices.
    const int32_t publicMulti = ReadPublicMulti();
    m_publicMultiParameterCount = publicMulti;
    m_description->SetupSlots(publicMulti);
    // The default is the reverse of "resetonpreset": an absent attribute sets the bit, and a value
    // of 0 clears it.
    if (!d.HasAttribute(Key("resizable")) || d.GetAttribute().GetInt() != 0)
        m_config.flags5 |= YPluginConfiguration::kResizableEditor;
    else
        m_config.flags5 &= static_cast<uint8_t>(~YPluginConfiguration::kResizableEditor);

    YSharedPluginSettings& shared = GetSharedSettings();
    shared.interpolationStep = shared.interpolationStepOffline = ReadInt(d, "smartinterpolation", 32);
}

void CustomPlugin::CreateSections()
{
    YAudioPluginCustomTemplate::CreateSections();
    YXMLNode& d = *m_description;
    // Without the attribute the storable flags stay as the template left them. The GetAttribute
    // below reads what this lookup found.
    if (!d.HasAttribute(Key("ignoremultiparameters")))
        return;
    const std::u16string list = d.GetAttribute().GetString().ToStdU16();
    // All controls are made storable first, so that exactly the listed ones end up excluded.
    // m_storableInPresets gets no such reset; it is just cleared for the listed ones.
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
        multi->m_storable = true;
    for (const std::u16string& piece : TrimmedPieces(list))
    {
        // A piece without digits becomes 0 and fails the range check, so an empty list or a
        // trailing comma, as in "1,3,", throws. ReadPresetIds skips such pieces instead.
        const int32_t number = LeadingInteger(piece).value_or(0);
        if (number < 1 || number > GetMultiParameterCount())
            throw YException(YString(), YString::FromLiteral("Incorrect ignore multiparameters settings."), 0);
        // The list counts from 1 and the vector from 0: "3" selects element 2.
        YMultiParameter& multi = *m_multiParameters[static_cast<std::size_t>(number - 1)];
        multi.m_storable = false;
        multi.m_storableInPresets = false;
    }
}

void CustomPlugin::AfterDefineHostParameters()
{
    YAudioPluginCustomTemplate::AfterDefineHostParameters();
    if ((m_config.flags5 & YPluginConfiguration::kMarkHostParameters) == 0)
        return;
    // Visibility is withdrawn from every record first and then given back by index: with
    // "publicmulti" at 8, the macro controls 0 to 7 become visible and the rest stay hidden.
    for (int32_t i = 0; i < GetRecordCount(); ++i)
        GetParameterRecord(i).parameter->SetFlag(YParameterBase::kHostVisible, false);
    const int32_t publicMulti = ReadPublicMulti();
    for (const std::unique_ptr<YMultiParameter>& multi : m_multiParameters)
        multi->Value().SetFlag(YParameterBase::kHostVisible, multi->GetIndex() < publicMulti);
}

void CustomPlugin::Initialize()
{
    YAudioPlugin::Initialize();
    {
        // The host list is built once, with the modules in it, when the deferral ends.
        YParameterOrderDeferral deferral(this);
        YXMLNode chain;
        YProductDocuments::Load(YProductDocuments::ModuleChain(), chain);
        // The class is named explicitly because CustomPlugin overrides Store with the compact
        // project state, which holds no module chain.
        YAudioPluginModular::Store(YStoreContext{0, &chain});
        // Every macro control drives its targets from its loaded value.
        AfterSectionsLoaded();
        // Comes after the chain has been applied, so a bypass state loaded with it does not last.
        SetBypass(false);

        YXMLNode& d = *m_description;
        // When the attribute is absent, the option keeps the value it already has.
        if (d.HasAttribute(Key("latencyreporting")))
            m_options.enableLatencyReporting = d.GetAttribute().GetBool() ? 1 : 0;

        // Has to follow the chain's store, because the stored modules and preset lists are
        // resolved with FindModule.
        ReadStoredModules();

        if (d.HasAttribute(Key("CeilingParam")))
        {
            const int32_t index = FindParameter(d.GetAttribute().GetString());
            if (index < 0)
                throw YException(YString(), YString::FromLiteral("Ceiling parameter has not been found."), 0);
            // The pointer is borrowed from the parameter record and read later by
            // GetOutputCeiling, so the parameter must outlive its use there.
            m_ceilingParameter = GetParameterRecord(index).parameter;
        }
    }
}

void CustomPlugin::ReadStoredModules()
{
    YXMLNode& d = *m_description;
    // Clearing first keeps a repeated call from listing the modules twice.
    m_description->m_storedModules.clear();
    const YString storeModule = YString::FromLiteral("storemodule");
    for (YXMLNode* child = d.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(child->GetName().Ref(), storeModule.Ref()))
            continue;
        auto entry = std::make_unique<YPluginDescription::StoredModule>();
        const YString moduleId = child->Value().GetString();
        // The element's text finds the module, while the optional "id" just replaces the name it
        // is stored under.
        entry->name = child->HasAttribute(Key("id")) ? child->GetAttribute().GetString() : moduleId;
        // A plain pointer to the chain's plug-in, not owned by the entry; it is valid as long as
        // that module stays in the chain.
        entry->module = FindModule(moduleId).m_plugin.get();
        // An absent "presets" attribute counts as true.
        entry->storedInPresets = !child->HasAttribute(Key("presets")) || child->GetAttribute().GetBool();
        m_description->m_storedModules.push_back(std::move(entry));
    }
    ReadPresetIds();
}

// Fills three parallel tables: the entry at one index in the ids, macro lists and module lists
// describes the same "presetid" element. The document's order decides the index.
void CustomPlugin::ReadPresetIds()
{
    YPluginDescription& d = *m_description;
    const YString presetId = YString::FromLiteral("presetid");
    for (YXMLNode* child = d.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (!YXMLNode::NameEquals(child->GetName().Ref(), presetId.Ref()))
            continue;
        const YString id = child->GetRequiredAttribute(Key("name")).GetString();
        auto macros = std::make_unique<YArray<int32_t>>();
        for (const std::u16string& piece : TrimmedPieces(child->Value().GetString().ToStdU16()))
        {
            // A piece without digits, or a number that names no macro control, covers nothing.
            const std::optional<int32_t> number = LeadingInteger(piece);
            // Stored zero-based: with at least three macro controls, "1, x, 3" yields 0 and 2.
            if (number.has_value() && *number >= 1 && *number <= GetMultiParameterCount())
                macros->Add(*number - 1);
        }
        auto modules = std::make_unique<std::vector<YPluginDescription::StoredModule>>();
        const YString list = child->HasAttribute(Key("Modules")) ? child->GetAttribute().GetString() : YString();
        // The check is needed because TrimmedPieces returns one empty piece for an empty list,
        // which would then be looked up as a module id.
        if (!list.IsEmpty())
            for (const std::u16string& piece : TrimmedPieces(list.ToStdU16()))
            {
                const YString moduleId{std::u16string_view(piece)};
                modules->push_back({moduleId, FindModule(moduleId).m_plugin.get(), true});
            }
        // The three appends come last, after the lookups that can throw, so a failed lookup adds
        // nothing to any table and the indexes stay aligned.
        d.AddPresetId(id);
        d.m_macroLists.push_back(std::move(macros));
        d.m_moduleLists.push_back(std::move(modules));
    }
}

double CustomPlugin::GetOutputCeiling()
{
    if (m_ceilingParameter == nullptr)
        return YAudioPluginCustomTemplate::GetOutputCeiling();
    // A ceiling parameter of another type counts as 0 dB, which gives a factor of 1. For a
    // matching one, -6 dB gives 10^(-0.3), about 0.501.
    auto* gain = dynamic_cast<YParameterDouble*>(m_ceilingParameter);
    const double decibels = gain != nullptr ? gain->Value().Get() : 0.0;
    return std::pow(10.0, decibels / 20.0);
}

void CustomPlugin::StoreSettings(const YStoreContext& context)
{
    // The qualified call bypasses this class's own Store, so the context receives the whole chain
    // and not the compact state.
    YAudioPluginModular::Store(context);
}

YAudioPlugin* CreateReportedPlugin(const YHostInfo& info, YAudioPlugin* (*make)(const YPluginCreationRecord& record))
{
    YPluginCreationRecord record;
    record.module = info.module;
    record.name = info.name;
    record.secondName = info.category;
    try
    {
        return make(record);
    }
    catch (const YException& e)
    {
        YFormatter text(YString::FromLiteral("Could not create plugin {0}.\n\nError: {1}"));
        text.Arg(info.name.Ref()).Arg(e.Message().Ref());
        ShowErrorMessage(text.GetResult());
        // Rethrows the same exception after the message, so the caller still learns that no
        // plug-in was made.
        throw;
    }
}

bool CustomPlugin::PrepareGUI()
{
    YXMLNode settings(nullptr, YString::FromLiteral("D"));
    YXMLNode& description = *m_description;
    for (int32_t i = 0; i < 4; ++i)
    {
        const YString digit(std::to_string(i).c_str());
        YString colour = YString::FromLiteral("color");
        colour.Append(digit);
        const YXMLAttributeKey key(colour);
        // A missing colour is skipped without renumbering the others: with just "color0" and
        // "color2" present, the tree gets "MainColor0" and "MainColor2".
        if (!description.HasAttribute(key))
            continue;
        YString main = YString::FromLiteral("MainColor");
        main.Append(digit);
        settings.SetAttribute(YXMLAttributeKey(main), YVariant(description.GetAttribute().GetString()));
    }
    try
    {
        // With no editor factory registered there is nothing to start, and the method still
        // returns true.
        if (YPluginEditorFactory* const factory = YPluginEditorFactory::Get())
            factory->InitializeGUI(*this, settings);
    }
    catch (const YException&)
    {
        ShowErrorMessage(YString::FromLiteral(
            "Could not load the required resources. The software hasn't been installed correctly. Please reinstall "
            "the software and contact our support if that doesn't help."));
        return false;
    }
    return true;
}
