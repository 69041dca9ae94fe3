#pragma once

#include "foundation/text/YString.h"
#include "generators/generator/YGeneratorShapeBlock.h"
#include "generators/parameters/YGeneratorFloatParameter.h"
#include "generators/parameters/YGeneratorPercentParameter.h"
#include "parameters/values/YAttachment.h"
#include "runtime/events/YEventListener.h"

#include <cstdint>
#include <memory>

class YAudioPlugin;
class YAudioPluginBase;
class YParameter;
class YSignalGenerator;
struct YSignalGeneratorEventArgs;
enum class YGeneratorSetting : int32_t;

/// Publishes the settings of one signal generator (a modulator's shape) as host parameters, so
/// that the host and the plug-in's link sources can move them. Four parameters always exist
/// ("Shape", "Custom morph", "Step sequencer", "Smoothness"); the others live in a block that
/// exists only while the generator is "Assignable" (or the configuration's "ACM" is set). Every parameter is bound to the generator's
/// setting: its value to the edited settings, its applied value to the active ones, and its
/// changes mark the generator changed.
///
/// An editor's edit of a setting reaches the host through the generator's change event of that
/// setting: the parameter re-applies its value (host automation and a GUI update). A control bound
/// to one of the parameters hands its presses on as the parameter's gestures.
///
/// The parameters carry the id "~": the generator stores these settings itself. Main thread;
/// the audio side reaches the settings through the bound variables only.
class YSignalGeneratorParameters : public YAttachment
{
public:
    static constexpr int32_t kSteps = YGeneratorShapeBlock::kItems;
    static constexpr int32_t kHarmonics = YGeneratorShapeBlock::kHarmonicLevels;
    /// Option bit: the point groups of the custom shape and the transformations are published.
    static constexpr uint8_t kPublishPointGroups = 0x02;

    /// The four base parameters with their ranges, no block, option bits 0 to 3 set.
    YSignalGeneratorParameters();
    ~YSignalGeneratorParameters() override;
    YSignalGeneratorParameters(const YSignalGeneratorParameters&) = delete;
    YSignalGeneratorParameters& operator=(const YSignalGeneratorParameters&) = delete;

    /// Binds the set to the plug-in and the generator: the description's four "OscAutomate..."
    /// switches (from the plug-in's shared settings), the base parameters bound and named, then
    /// `UpdateParameters`. Main thread; allocates.
    void Initialize(YAudioPlugin* plugin, YSignalGenerator* generator, const YString& name);
    /// Creates the block while it is wanted, deletes it otherwise; true when a
    /// block exists or was just deleted. The caller builds the host list again after a deletion.
    bool UpdateParameters();
    /// Appends the parameters to the plug-in's host list: the base under the set's name, then,
    /// with a block, "Custom sample", the step sequencer (with its switch), the transformations,
    /// the point groups (with their switches and option bit 1), the shape harmonics (with their
    /// switch) and the post-processing, each group under name - group word.
    void Publish(YAudioPluginBase& plugin);
    /// Switches the generator's "Assignable" off when no parameter of the set is the target of a
    /// link of the plug-in.
    void ClearIfUnlinked(YAudioPlugin& plugin);

    bool HasBlock() const noexcept { return m_block != nullptr; }
    /// Whether `UpdateParameters` would create or delete the block now.
    bool WouldUpdateParameters() const { return IsBlockWanted() != HasBlock(); }
    /// The base parameters: 0 "Shape", 1 "Custom morph", 2 "Step sequencer", 3 "Smoothness".
    YParameter& BaseParameter(int32_t i) noexcept;
    /// A parameter of the block by its display name ("Value 5", "Shape 12", "Phase", "Level 3",
    /// "Scale", ...), or null (also without a block).
    YParameter* FindBlockParameter(const YString& name) noexcept;
    /// The block's point group 0 (custom shape), 1 (shape transformation), 2 (shape amplitude
    /// transformation), or null without a block.
    class YGeneratorParameter* PointGroup(int32_t i) noexcept;

    /// Every parameter's ordering key is at least this.
    int32_t m_versionFloor = 0;
    uint8_t m_options = 0x0F;
    bool m_stepSequencer = false;
    bool m_customShape = false;
    bool m_transform = false;
    bool m_shapeHarmonics = false;
    YString m_name;

    /// The parameter that publishes the setting (index: the entry of an indexed setting), or null.
    YParameter* FindSettingParameter(YGeneratorSetting setting, int32_t index) noexcept;

private:
    struct Block;
    /// Hears the generator's setting events.
    struct SettingListener : YEventListener
    {
        YSignalGeneratorParameters* set = nullptr;
        void OnSettingChanged(const YSignalGeneratorEventArgs& args);
    };
    void ListenToSettings();
    /// The block is wanted while the generator is "Assignable" or the configuration's "ACM" is set.
    bool IsBlockWanted() const;

    YAudioPlugin* m_plugin = nullptr;
    YSignalGenerator* m_generator = nullptr;
    YGeneratorFloatParameter m_shape;
    YGeneratorPercentParameter m_customMorph;
    YGeneratorPercentParameter m_stepDepth;
    YGeneratorPercentParameter m_smoothness;
    std::unique_ptr<Block> m_block;
    SettingListener m_listener;
};
