/*
 * Lets preset tests run a manager against a small preset owner and real files in a scratch folder.
 * The manager calls SavePreset and LoadPreset on TestPresetable, whose public fields supply the
 * settings to store and afterwards show what was loaded. PresetFilesTest ties the two together
 * under the type "Test", and the free helpers build preset and folder elements directly, without
 * going through the manager. PresetEventCounter subscribes on construction, so it counts only
 * events raised after that.
 */
#pragma once

#include "presets/YPresetManager.h"
#include "presets/YPresetable.h"
#include "runtime/events/YEventListener.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/runtime/files/FileTestSupport.h"

#include <string>
#include <vector>

/// A test preset type: two settings, "gain" (an integer) and "mode" (a text in a child element),
/// and a record of every load it was offered.
class TestPresetable : public YPresetable
{
public:
    int32_t GetPresetKind() const override { return 7; }
    YString GetPresetCaption() const override { return YString(); }
    bool SavePreset(YXMLNode& element, const YString& name, const YString& info) override
    {
        // A refusal is decided before the base class writes, so a refused element gains no
        // attributes from here.
        if (m_refuse || !YPresetable::SavePreset(element, name, info))
            return false;
        element.SetAttribute(YHashedName::FromLiteral("gain"), YVariant(m_gain));
        YXMLNode* mode = new YXMLNode(&element, YString("mode"));
        mode->Value() = YVariant(YString(m_mode.c_str()));
        return true;
    }
    bool LoadPreset(YXMLNode& element) override
    {
        // The flags are recorded before the checks, so a refused load updates them too, whereas
        // m_loads counts only accepted loads.
        m_flagsSeen = element.GetRoot().GetDocumentFlags();
        YXMLNode* mode = element.FindSubItem(YString("mode"));
        // Without a mode child the load fails before gain or mode changes.
        if (m_refuse || mode == nullptr)
            return false;
        m_gain = element.GetRequiredAttribute(YHashedName::FromLiteral("gain")).GetInt();
        m_mode = Utf8(mode->Value().GetString());
        m_loadedName = Utf8(element.GetAttributeString(YHashedName::FromLiteral("name"), YString()));
        m_active = element.FindSubItem(YString("ActivePreset")) != nullptr;
        ++m_loads;
        return true;
    }
    void PostProcessPreset() override { ++m_postProcessed; }

    int32_t m_gain = 0;
    std::string m_mode = "plain";
    std::string m_loadedName;
    bool m_refuse = false;
    bool m_active = false;
    uint8_t m_flagsSeen = 0;
    int32_t m_loads = 0;
    int32_t m_postProcessed = 0;
};

/// Counts the events of a manager.
class PresetEventCounter : public YEventListener
{
public:
    explicit PresetEventCounter(YPresetManager& manager)
    {
        manager.OnPresetLoaded.AddListener(this, &PresetEventCounter::Loaded);
        manager.OnRandomized.AddListener(this, &PresetEventCounter::Randomized);
        manager.OnRandomPreset.AddListener(this, &PresetEventCounter::RandomPreset);
    }
    void Loaded(YPresetEventArgs&) { ++m_loaded; }
    void Randomized(YPresetEventArgs&) { ++m_randomized; }
    void RandomPreset(YPresetEventArgs&) { ++m_randomPreset; }
    int32_t m_loaded = 0;
    int32_t m_randomized = 0;
    int32_t m_randomPreset = 0;
};

/// A preset element of the test type, unpacked, below parent.
inline YXMLNode* AddTestPreset(YXMLNode& parent, const char* name, int32_t gain)
{
    YXMLNode* preset = new YXMLNode(&parent, YString("preset"));
    preset->SetAttribute(YHashedName::FromLiteral("name"), YVariant(YString(name)));
    preset->SetAttribute(YHashedName::FromLiteral("gain"), YVariant(gain));
    YXMLNode* mode = new YXMLNode(preset, YString("mode"));
    // The mode text repeats the name, so m_mode tells a test which preset was loaded.
    mode->Value() = YVariant(YString(name));
    return preset;
}

/// A folder below parent.
inline YXMLNode* AddFolder(YXMLNode& parent, const char* name)
{
    YXMLNode* folder = new YXMLNode(&parent, YString("Directory"));
    // Folder elements use the attribute "Name", while presets use "name".
    folder->SetAttribute(YHashedName::FromLiteral("Name"), YVariant(YString(name)));
    return folder;
}

/// A user data folder of its own for every test, with the user's and the all-users data folders.
class PresetFilesTest : public ScratchUserTest
{
protected:
    static constexpr const char* kUserFolder = "home/ana/.local/share/Ostrevane/";
    static constexpr const char* kGlobalFolder = "shared/Ostrevane/";

    void SetUp() override
    {
        ScratchUserTest::SetUp();
        std::filesystem::create_directories(Native(kUserFolder));
        std::filesystem::create_directories(Native(kGlobalFolder));
        // The empty third argument selects the default file of the type, Test.presets in the user
        // folder; a path there names a custom file instead.
        m_manager.SetPresetType(&m_owner, YString("Test"), YString());
    }

    std::string UserFile(const std::string& name) const { return std::string(kUserFolder) + name; }

    /// The names of the presets of a flat list.
    static std::vector<std::string> Names(const std::vector<YXMLNode*>& list)
    {
        std::vector<std::string> names;
        // A preset without a name adds an empty string, so the result keeps the positions of the
        // list.
        for (const YXMLNode* preset : list)
            names.push_back(Utf8(preset->GetAttributeString(YHashedName::FromLiteral("name"), YString())));
        return names;
    }

    // The owner is declared before the manager that keeps its address, so it is destroyed after
    // it.
    TestPresetable m_owner;
    YPresetManager m_manager;
};
