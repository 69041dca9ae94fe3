#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"
#include "parameters/values/YValueBool.h"
#include "parameters/values/YValueInt.h"
#include "plugin/engine/YSharedPluginSettings.h"
#include "runtime/xml/YXMLNode.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <memory>
#include <vector>

class YAnalyzerSection;
class YAudioPlugin;

/// What a product plug-in keeps beside the framework's plug-in state: the parsed description
/// document (the object is itself its root node), the A/B comparison slots of the host-visible
/// macro controls, the oversampling choice, the modules stored with presets and the preset
/// ids with the folders and names of both slots. Main and GUI thread only.
class YPluginDescription : public YXMLNode
{
public:
    /// One module whose settings go with presets.
    struct StoredModule
    {
        YString name;
        YAudioPlugin* module = nullptr; ///< not owned
        bool storedInPresets = true;
    };

    /// Selector 0 (slot A), empty slots, both switches off over 0..1, the oversampling choice 0
    /// over 0..3 (inc 1, maxinc 10), and the main preset id: empty id and folders, both preset
    /// names "INIT".
    YPluginDescription();
    ~YPluginDescription();
    YPluginDescription(const YPluginDescription&) = delete;
    YPluginDescription& operator=(const YPluginDescription&) = delete;
    /// The general heap, not the node pool, whose blocks only hold a plain node.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* storage) noexcept { ::operator delete(storage); }

    /// Reads the feature switches of the description root into the record: each field takes its
    /// attribute's value (names without regard to case) or its default when absent.
    static void ApplyFeatureSwitches(YSharedPluginSettings::FeatureSwitches& switches, YXMLNode& description);

    /// The number of oversampling choices beyond 1x for the highest factor offered: 0 below 2,
    /// else the length of h, h/2, h/4, ... up to and including its first element of 3 or less.
    static int32_t OversamplingChoiceCount(int32_t maximumFactor) noexcept;

    /// The preset handling's set-up: both slots sized to count entries and zeroed, the
    /// oversampling choice's range 0..n for the description's "maxoversampling" (default 8).
    void SetupSlots(int32_t count);
    /// After the selector changed: slot A's switch 1 when A is active, slot B's when B is; both
    /// marked changed.
    void UpdateSwitches();
    /// Adds a preset id: the id, an empty folder in both slots and the name "INIT" in both, so
    /// the id table and the four folder and name tables keep one length.
    void AddPresetId(const YString& id);
    /// The index of the id, compared without regard to case and accents (the main id is the
    /// empty text, index 0). `YException` "Unknown preset ID." when there is none.
    int32_t FindPresetId(const YString& id) const;
    /// The number of preset ids, the main one included.
    int32_t GetPresetIdCount() const noexcept { return m_presetIds.Count(); }

    /// The values of the active slot (0 A, 1 B) and of the other one.
    YArray<double>& ActiveSlot() noexcept { return m_selector == 0 ? m_slotA : m_slotB; }
    YArray<double>& OtherSlot() noexcept { return m_selector == 0 ? m_slotB : m_slotA; }
    /// The preset folders and names of the active slot and of the other one, by preset id.
    YArray<YString>& ActiveFolders() noexcept { return m_selector == 0 ? m_presetFoldersA : m_presetFoldersB; }
    YArray<YString>& OtherFolders() noexcept { return m_selector == 0 ? m_presetFoldersB : m_presetFoldersA; }
    YArray<YString>& ActiveNames() noexcept { return m_selector == 0 ? m_presetNamesA : m_presetNamesB; }
    YArray<YString>& OtherNames() noexcept { return m_selector == 0 ? m_presetNamesB : m_presetNamesA; }

    /// The GUI variant the editor builds, its "GUI" in the global configuration modulo the
    /// description's "GUICount".
    int32_t m_guiIndex = 0;
    uint8_t m_selector = 0;   ///< 0: slot A active, 1: slot B ("AB")
    uint8_t m_slotsValid = 0; ///< a store pass completed or the slots were filled
    YArray<double> m_slotA;
    YArray<double> m_slotB;
    int8_t m_slotAOn = 0;
    int8_t m_slotBOn = 0;
    YValueBool m_slotASwitch; ///< the editor's "a" control
    YValueBool m_slotBSwitch; ///< the editor's "b" control
    int32_t m_oversamplingIndex = 0;
    YValueInt m_oversamplingChoice; ///< factor 2^index ("Oversampling")
    std::vector<std::unique_ptr<StoredModule>> m_storedModules;
    /// The analyzer and tuner slots of the editor's analysis controls, made by the first editor
    /// build that has one; the plug-in's block engine feeds them.
    std::unique_ptr<YAnalyzerSection> m_analysis;
    /// The preset ids: the main id (the empty text) first, then one per "presetid" element.
    YArray<YString> m_presetIds;
    /// Per preset id after the main one (entry id - 1): the 0-based macro controls it covers and
    /// the modules stored with it.
    std::vector<std::unique_ptr<YArray<int32_t>>> m_macroLists;
    std::vector<std::unique_ptr<std::vector<StoredModule>>> m_moduleLists;
    YArray<YString> m_presetFoldersA;
    YArray<YString> m_presetFoldersB;
    YArray<YString> m_presetNamesA;
    YArray<YString> m_presetNamesB;
};
