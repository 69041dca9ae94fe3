#pragma once

#include "modules/product/YAudioPluginCustomTemplate.h"
#include "modules/product/YHostInfo.h"
#include "plugin/presets/YPluginPresets.h"
#include "plugin/product/YPluginDescription.h"

#include <memory>

class YParameter;

/// The product, Brenvatica: a plug-in assembled from its two embedded documents. The description
/// (counts, options, colours, editor layout) is read when the object is made; the module-chain
/// document (the eight modules, the 21 macro controls and what they drive, the modulator) is
/// applied when the plug-in is initialised. The host's project keeps only the product's compact
/// state: bypass, oversampling, the active A/B slot, the editor size, the slots' preset folders
/// and names, the modules stored with it and the host-visible macro controls' values of both
/// slots.
class CustomPlugin : public YAudioPluginCustomTemplate
{
public:
    /// Names the plug-in "Brenvatica", creates the description and loads the embedded description
    /// document into it, and reads its feature switches. A corrupt document throws its
    /// `YException`. Main thread.
    explicit CustomPlugin(const YPluginCreationRecord& record);
    ~CustomPlugin() override;

    /// The plug-in's parameters and sections, then the module-chain document applied through the
    /// modular store with the host list's ordering deferred; never bypassed afterwards; the
    /// description's options (latency reporting, modules stored with presets, ceiling parameter)
    /// taken over. Failures pass on to the adapter. Main thread.
    void Initialize() override;
    /// The template's parameters, then the stereo channel range and the counts and options of the
    /// description: "multi", "mod", "midi", "resetonpreset", "sidechain", the comparison slots and
    /// oversampling choices, "smartinterpolation".
    void DefineParameters() override;
    /// The template's sections; then "ignoremultiparameters" clears the storable flags of the
    /// listed macro controls ("Incorrect ignore multiparameters settings." for a bad list).
    void CreateSections() override;
    /// After the host list is built: with flags 5 bit 3 only the macro controls are offered to
    /// the host, and of those the first "publicmulti"; the host list then leads with them.
    void AfterDefineHostParameters() override;
    /// The ceiling parameter's gain as a linear factor when the description names one, else the
    /// base's ceiling.
    double GetOutputCeiling() override;
    /// The product's compact state (see the class comment). A `YException` ends the pass
    /// quietly; keys handled keep their new values. Main thread.
    void Store(const YStoreContext& context) override;
    /// The product's state holds no chain (Store keeps the compact state): of what a load can build
    /// aside it builds the oversampler of a factor the state changes, which the load's set-up swaps
    /// in. No chain is prepared (false). Main thread, before the load's locks.
    bool PrepareLoadAside(const YStoreContext& context) override;
    /// Frees what the load's set-up gave up in the swap, after the locks.
    void FinishLoadAside() override;
    /// The whole module chain: the modular class's store on the same context.
    void StoreSettings(const YStoreContext& context) override;

    /// The description (the parsed description document and the A/B and preset state).
    YPluginDescription& GetDescription() noexcept { return *m_description; }
    /// Starts the GUI with the description's main colours ("color0".."color3", those it has, as
    /// "MainColor0".."MainColor3" of a settings tree "D"); when the GUI's resources cannot be
    /// loaded, tells the user and keeps the editor closed (false).
    bool PrepareGUI() override;

    /// The plug-in presets and the comparison slots.
    YPluginPresets& GetPresets() noexcept { return *m_presets; }

    /// Reads the description root's "publicmulti" (0 when absent).
    int32_t ReadPublicMulti();
    /// Reads the description's "presetid" elements into the preset-id table: the "name"
    /// attribute (required), the 1-based macro controls of the element's text (pieces without
    /// digits and numbers outside the macro controls are left out) and the modules of "Modules"
    /// ("Module with id {0} has not been found." for one that is not in the chain).
    void ReadPresetIds();

private:
    void StorePass(const YStoreContext& context);
    void StoreEditorSize(const YStoreContext& context);
    void StorePresetTexts(const YStoreContext& context);
    void ReadStoredModules();

    std::unique_ptr<YPluginDescription> m_description;
    std::unique_ptr<YPluginPresets> m_presets;
    /// The host parameter named by "CeilingParam"; null when the description names none.
    YParameter* m_ceilingParameter = nullptr;
};

/// The product factory every host entry calls: a new `CustomPlugin`, owned by the caller. A
/// `YException` is shown as "Could not create plugin {0}.\n\nError: {1}" (the name the host asked
/// for, the message) and passed on; other exceptions pass without a message. Main thread.
YAudioPlugin* CreatePlugin(const YHostInfo& info);

/// CreatePlugin's road around a given factory: the creation record from the host-info record,
/// the factory's `YException` shown as "Could not create plugin {0}.\n\nError: {1}" and passed
/// on. Main thread.
YAudioPlugin* CreateReportedPlugin(const YHostInfo& info, YAudioPlugin* (*make)(const YPluginCreationRecord& record));
