#pragma once

#include "foundation/text/YString.h"
#include "plugin/product/YPluginDescription.h"

#include <cstdint>
#include <vector>

class YAudioPlugin;
struct YStoreContext;
class YXMLNode;

/// The presets of the whole plug-in: one text XML file with the extension ".preset" per preset,
/// in a folder tree of the user's documents folder, one tree per preset id (the main id's tree is
/// documents/company/plug-in name, each further id's the sub folder "@" + id). Loads, saves,
/// steps and randomizes the presets of an id, and keeps the current folder and name of every id
/// in the description's active comparison slot. Every folder and name from outside (the state,
/// a preset file, typed text) is taken only when it stays below the id's folder. Host or GUI
/// thread. Also the two comparison slots and the oversampling choice that the description keeps.
class YPluginPresets
{
public:
    YPluginPresets(YAudioPlugin& plugin, YPluginDescription& description) noexcept
        : m_plugin(plugin), m_description(description)
    {
    }

    /// The active slot's name entry of the id; "Internal preset system failure." when the slot
    /// has no entry for it, "Unknown preset ID." for an id the table lacks.
    YString& CurrentPresetName(const YString& id);
    /// The user's (or, with allUsers, the all-users) preset folder of the id, created when
    /// missing. A missing user folder is first seeded with a copy of the all-users folder, unless
    /// the two are one folder; a failure while seeding is shown and ignored.
    YString GetPresetFolder(const YString& id, bool allUsers);
    /// user preset folder/folder/name.preset; "Invalid preset path." for a folder or name that
    /// would leave the id's folder.
    YString GetPresetFilePath(const YString& folder, const YString& name, const YString& id);

    /// Loads the id's current preset file of the active slot. A missing, unreadable or damaged
    /// file throws before anything changes.
    void LoadPresetFile(const YString& id);
    /// Writes the id's settings as the preset file folder/name and makes it current.
    void SavePresetFile(const YString& folder, const YString& name, const YString& id);
    /// Loads the previous (-1) or next (+1) preset file of the id in the step order, wrapping at
    /// both ends; from a preset that is not in the list, the first one. The main id leaves out
    /// every file below a "@" folder. Nothing happens when there is no file.
    void StepPreset(int32_t step, const YString& id);
    /// Applies a preset element: an undo step, the id's modules, then its macro controls, the
    /// values to the host and the preset-changed notice. With "resetonpreset" the processing is
    /// reset afterwards; the processing lock is held only for that reset, so blocks go on being
    /// processed while the preset is applied.
    void LoadPresetNode(YXMLNode& node, const YString& id);
    /// Writes the id's macro controls, then its modules, into the element; the main id also
    /// lists the current folder and name of every further id in "Presets".
    void SavePresetNode(YXMLNode& node, const YString& id);
    /// Saves or loads each module of the list in the context's child named by its id; an entry
    /// not stored with presets is skipped in a preset document.
    void StoreModuleList(const YStoreContext& context, const std::vector<YPluginDescription::StoredModule*>& modules);
    /// An undo step, then new random values for the id's macro controls (every public one for the
    /// main id); small moves each by at most 0.1.
    void RandomizeMacros(const YString& id, bool small);

    // ---- comparison slots A and B ------------------------------------------------------------

    /// The public macro controls' values into the active slot; the first capture also fills the
    /// other slot, so the first switch shows the same settings in both.
    void CaptureComparisonSlot();
    /// The active slot onto the public macro controls that are stored: each value held to its
    /// range (one that is not a number takes the control's default), sent to the host and the
    /// editor, its links following with notify.
    void ApplyComparisonSlot(bool notify);
    /// The "a" and "b" switches from the active slot, both marked changed.
    void UpdateComparisonSwitches();
    /// The "a" and "b" buttons: capture, the other slot made active, applied.
    void SwitchComparisonSlot();
    /// The "copyab" button: capture, then the active slot's values, preset folders and names
    /// copied onto the other slot.
    void CopyComparisonSlot();

    /// The oversampling choice held to its range, then the factor 2^choice; with updateLatency
    /// the host hears the new latency.
    void ApplyOversamplingChoice(bool updateLatency);

private:
    /// The modules of the id: the store-module entries for the main id, else its own list.
    std::vector<YPluginDescription::StoredModule*> ModulesOf(int32_t index);
    /// The macro controls of the id: its list, or every public one for the main id.
    std::vector<int32_t> MacrosOf(int32_t index);
    /// The further ids' current folders and names from a main preset's "Presets" element.
    void ReadPresetsElement(YXMLNode& root);

    YAudioPlugin& m_plugin;
    YPluginDescription& m_description;
};
