/*
 * Exposes a signal generator's settings as plug-in parameters: four base parameters that are
 * always there, and a Block of further ones that exists while the generator is assignable or the
 * ACM switch is on. Initialize binds the base parameters, subscribes to the generator's setting
 * events and lets UpdateParameters build or drop the block. Publish, called afterwards, adds what
 * exists, limited by the feature switches that Initialize copied. Most parameters work directly on
 * the generator's edited and active settings; a setting event finds its parameter through
 * FindSettingParameter and has it announce the change.
 */
#include "plugin/generators/YSignalGeneratorParameters.h"

#include "foundation/format/YFormatter.h"
#include "generators/generator/YGeneratorShapeTables.h"
#include "generators/generator/YSignalGenerator.h"
#include "generators/parameters/YGeneratorBoolParameter.h"
#include "generators/parameters/YGeneratorChoiceParameter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/config/YConfigurationFiles.h"
#include "plugin/generators/YGeneratorParameter.h"

#include <algorithm>
#include <vector>

namespace
{
// Ordering keys of the block's parameters (their version numbers).
constexpr int32_t kBlockVersion = 78;
constexpr int32_t kInvertVersion = 150000;
constexpr int32_t kCustomSampleVersion = 130300;
constexpr int32_t kPostVersion = 110500;
// The point groups use this key as it stands, whereas the other keys above are raised to
// m_versionFloor when that is larger.
constexpr int32_t kPointVersion = 90000;

YString Numbered(const char* word, int32_t n)
{
    // Numbered("Value", 3) gives "Value 3".
    YFormatter format(YString(word).Append(YString::FromLiteral(" {0}")));
    format.ArgInt(n);
    return format.GetResult();
}

// The parameter over min..max bound to the edited setting (its value) and the active one (its
// applied value), whose default is the setting as it stands; named with the id "~", since the
// generator stores the setting itself.
template <class P, typename T>
void Bind(P& parameter, const YString& name, T& edited, T& active, double min, double max, int32_t version,
          YSignalGenerator* generator)
{
    // The reference is bound first because the default, two steps below, is read through it.
    parameter.Value().Reference().Bind(&edited);
    // The limits are sorted, so a reversed pair still gives a valid range.
    parameter.Value().SetMinMax(std::min(min, max), std::max(min, max));
    parameter.Value().SetDefault(parameter.Value().Get());
    parameter.BindApplied(&active);
    parameter.Init(nullptr, name, YString::FromLiteral("~"), YString());
    parameter.SetNumber(version);
    parameter.SetGenerator(generator);
    // The new flag is added to those already set, which stay as they are.
    parameter.SetFlags3(parameter.GetFlags3() | YParameter::kForwardControlMouse);
}

// The settings a published parameter follows.
constexpr YGeneratorSetting kPublishedSettings[] = {
    YGeneratorSetting::Shape,      YGeneratorSetting::EnvelopeDepth, YGeneratorSetting::StepDepth,
    YGeneratorSetting::Smoothness, YGeneratorSetting::Phase,         YGeneratorSetting::Skew,
    YGeneratorSetting::FullSkew,   YGeneratorSetting::Halve,         YGeneratorSetting::Invert,
    YGeneratorSetting::Depth,      YGeneratorSetting::Scale,         YGeneratorSetting::Offset,
    YGeneratorSetting::HarmonicLevel, YGeneratorSetting::HarmonicPhase, YGeneratorSetting::StepValues,
    YGeneratorSetting::StepShapes};
} // namespace

/// The parameters that exist while the generator is "Assignable".
struct YSignalGeneratorParameters::Block : YEventListener
{
    // The lists hold pointers, so a parameter keeps its address while its vector grows; the
    // plug-in is given those addresses. Entry n belongs to step n and is named with n + 1.
    std::vector<std::unique_ptr<YGeneratorPercentParameter>> values;
    std::vector<std::unique_ptr<YGeneratorChoiceParameter>> shapes;
    // Built with an empty reference; UpdateParameters attaches this and the similar members below
    // to their settings through Bind.
    YGeneratorPercentParameter phase{YValueReference<double>(), -1.0, 1.0};
    YGeneratorPercentParameter skew{YValueReference<double>(), -1.0, 1.0};
    YGeneratorPercentParameter fullSkew{YValueReference<double>(), -1.0, 1.0};
    YGeneratorPercentParameter halve{YValueReference<double>(), -1.0, 1.0};
    // Holds a value of its own instead of pointing at the generator's setting. OnInvertChanged
    // carries it to the generator, and SettingListener carries changes back.
    YGeneratorBoolParameter invert;
    YGeneratorPercentParameter customSample{YValueReference<double>(), 0.0, 1.0};
    // In order, the groups for the generator's Envelope, Transform and AmplitudeTransform.
    YGeneratorParameter points[3];
    std::vector<std::unique_ptr<YGeneratorPercentParameter>> levels;
    std::vector<std::unique_ptr<YGeneratorPercentParameter>> harmonicPhases;
    YGeneratorPercentParameter scale{YValueReference<double>(), 0.0, 10.0};
    YGeneratorPercentParameter offset{YValueReference<double>(), -1.0, 1.0};
    // Null until UpdateParameters sets it, which happens before the invert listener is attached.
    YSignalGenerator* generator = nullptr;

    void OnInvertChanged(const YParameterEventArgs&)
    {
        if (generator != nullptr)
            generator->Invert = invert.Reference().Get() != 0;
    }
};

YSignalGeneratorParameters::YSignalGeneratorParameters()
    : m_shape(nullptr, 0.0, 15.0), m_customMorph(YValueReference<double>(), 0.0, 1.0),
      m_stepDepth(YValueReference<double>(), 0.0, 1.0), m_smoothness(YValueReference<double>(), 0.0, 1.0)
{
}

// Defined here because destroying m_block needs the complete Block type.
YSignalGeneratorParameters::~YSignalGeneratorParameters() = default;

void YSignalGeneratorParameters::Initialize(YAudioPlugin* plugin, YSignalGenerator* generator, const YString& name)
{
    m_plugin = plugin;
    m_generator = generator;
    m_name = name;
    // Without a plug-in the switches keep the values they had. They are copied from the shared
    // record, so a later change there is seen only after another Initialize.
    if (plugin != nullptr)
    {
        const YSharedPluginSettings::FeatureSwitches& features = plugin->GetSharedSettings().features;
        m_stepSequencer = features.oscAutomateStepSequencer;
        m_customShape = features.oscAutomateCustomShape;
        m_transform = features.oscAutomateTransform;
        m_shapeHarmonics = features.oscAutomateShapeHarmonics;
    }
    if (generator != nullptr)
    {
        YGeneratorShapeBlock& edited = generator->EditedBlock;
        YGeneratorShapeBlock& active = generator->ActiveBlock;
        // The base parameters use the floor itself as their version number, so m_versionFloor has
        // to be set before this call.
        const int32_t v = m_versionFloor;
        Bind(m_shape, YString::FromLiteral("Shape"), edited.Shape, active.Shape, 0.0, 15.0, v, generator);
        m_shape.Value().SetIncrements(0.01, 0.1);
        Bind(m_customMorph, YString::FromLiteral("Custom morph"), edited.EnvelopeDepth, active.EnvelopeDepth, 0.0,
             1.0, v, generator);
        Bind(m_stepDepth, YString::FromLiteral("Step sequencer"), edited.StepDepth, active.StepDepth, 0.0, 1.0, v,
             generator);
        Bind(m_smoothness, YString::FromLiteral("Smoothness"), edited.Smoothness, active.Smoothness, 0.0, 1.0, v,
             generator);
    }
    ListenToSettings();
    UpdateParameters();
}

void YSignalGeneratorParameters::ListenToSettings()
{
    // Dropping earlier connections first lets Initialize run again without doubled events or
    // events from a former generator. With no generator the listener stays disconnected.
    m_listener.DisconnectAllEvents();
    m_listener.set = this;
    if (m_generator == nullptr)
        return;
    // Settings of the optional block are included even while it does not exist, so a block built
    // later is followed without subscribing again.
    for (YGeneratorSetting setting : kPublishedSettings)
        m_generator->SettingEvent(setting).AddListener(&m_listener, &SettingListener::OnSettingChanged);
}

void YSignalGeneratorParameters::SettingListener::OnSettingChanged(const YSignalGeneratorEventArgs& args)
{
    // The lookup gives null for a parameter that does not exist at present, and the event is then
    // ignored. For Invert a non-null result also proves that m_block exists, which the switch
    // update below relies on.
    YParameter* const parameter = set->FindSettingParameter(args.setting, args.index);
    if (parameter == nullptr)
        return;
    // The switch keeps a value of its own: it takes the edited setting first.
    if (args.setting == YGeneratorSetting::Invert)
        set->m_block->invert.Reference().Set(set->m_generator->Invert ? 1 : 0);
    parameter->ApplyChange(true, false, true);
}

YParameter* YSignalGeneratorParameters::FindSettingParameter(YGeneratorSetting setting, int32_t index) noexcept
{
    const auto entry = [index](const auto& list) -> YParameter* {
        // The sign is tested before the cast, since a negative index would become a huge unsigned
        // one. Index 0 finds the parameter numbered 1; -1 or an index past the end gives null.
        return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get()
                                                                        : nullptr;
    };
    // These four are members and are answered before the block is tested, so they are found even
    // when there is no block.
    switch (setting)
    {
    case YGeneratorSetting::Shape:
        return &m_shape;
    case YGeneratorSetting::EnvelopeDepth:
        return &m_customMorph;
    case YGeneratorSetting::StepDepth:
        return &m_stepDepth;
    case YGeneratorSetting::Smoothness:
        return &m_smoothness;
    default:
        break;
    }
    if (!m_block)
        return nullptr;
    Block& b = *m_block;
    switch (setting)
    {
    case YGeneratorSetting::Phase:
        return &b.phase;
    case YGeneratorSetting::Skew:
        return &b.skew;
    case YGeneratorSetting::FullSkew:
        return &b.fullSkew;
    case YGeneratorSetting::Halve:
        return &b.halve;
    case YGeneratorSetting::Invert:
        return &b.invert;
    // This setting is the one behind the "Custom sample" parameter, which is bound to
    // CustomSampleDepth.
    case YGeneratorSetting::Depth:
        return &b.customSample;
    case YGeneratorSetting::Scale:
        return &b.scale;
    case YGeneratorSetting::Offset:
        return &b.offset;
    case YGeneratorSetting::HarmonicLevel:
        return entry(b.levels);
    case YGeneratorSetting::HarmonicPhase:
        return entry(b.harmonicPhases);
    case YGeneratorSetting::StepValues:
        return entry(b.values);
    case YGeneratorSetting::StepShapes:
        return entry(b.shapes);
    default:
        return nullptr;
    }
}

bool YSignalGeneratorParameters::IsBlockWanted() const
{
    const uint8_t acm = YConfigurationFiles::GetACM();
    // The null test comes first, so Assignable is read only from an existing generator. As with
    // the point groups, an ACM value of kNotLoaded counts as off.
    return m_generator != nullptr &&
           (m_generator->Assignable || (acm != 0 && acm != YConfigurationFiles::kNotLoaded));
}

bool YSignalGeneratorParameters::UpdateParameters()
{
    if (!IsBlockWanted())
    {
        // The result is true when a block exists or has just been removed, and false only when
        // there was none and none is wanted.
        const bool had = m_block != nullptr;
        // Frees the block's parameters, so pointers obtained from FindBlockParameter,
        // FindSettingParameter or PointGroup for them end here.
        m_block.reset();
        return had;
    }
    // An existing block is kept, together with the addresses of its parameters. A changed
    // m_versionFloor does not reach it until it has been dropped and built again.
    if (m_block)
        return true;

    auto block = std::make_unique<Block>();
    YSignalGenerator& g = *m_generator;
    YGeneratorShapeBlock& edited = g.EditedBlock;
    YGeneratorShapeBlock& active = g.ActiveBlock;
    const int32_t floor = m_versionFloor;
    // A floor of 50 leaves 78, while a floor of 200 gives 200. Invert, custom sample and
    // post-processing have higher keys of their own and are compared with the floor separately.
    const int32_t version = std::max(kBlockVersion, floor);
    block->generator = m_generator;

    for (int32_t n = 0; n < kSteps; ++n)
    {
        auto value = std::make_unique<YGeneratorPercentParameter>(YValueReference<double>(), -1.0, 1.0);
        // Items[0] becomes "Value 1".
        Bind(*value, Numbered("Value", n + 1), edited.Items[n], active.Items[n], -1.0, 1.0, version, m_generator);
        block->values.push_back(std::move(value));
    }
    // The step shape names follow the wave names in the table, so the pointer skips kWaveCount
    // entries and step type 0 shows the first name after them.
    const char* const* stepNames =
        YGeneratorShapeTables::BuildShapeTables().ShapeNames + YGeneratorShapeTables::kWaveCount;
    for (int32_t n = 0; n < kSteps; ++n)
    {
        // A step's type has no edited and active pair; the parameter refers directly to the
        // generator's entry.
        auto shape = std::make_unique<YGeneratorChoiceParameter>(YValueReference<int32_t>(&g.StepTypes[n]), stepNames,
                                                                 YGeneratorShapeTables::kStepShapeCount);
        shape->Init(nullptr, Numbered("Shape", n + 1), YString::FromLiteral("~"), YString(), 0);
        // Writes the limited type through the reference into the generator's own entry, so that it
        // is a valid index into the step names: -1 becomes 0, and a type past the end becomes the
        // last one.
        shape->Value().Reference().Set(std::clamp(g.StepTypes[n], 0, YGeneratorShapeTables::kStepShapeCount - 1));
        shape->SetNumber(version);
        shape->SetGenerator(m_generator);
        shape->SetFlags3(shape->GetFlags3() | YParameter::kForwardControlMouse);
        block->shapes.push_back(std::move(shape));
    }
    Bind(block->phase, YString::FromLiteral("Phase"), edited.Phase, active.Phase, -1.0, 1.0, version, m_generator);
    Bind(block->skew, YString::FromLiteral("Skew"), edited.Skew, active.Skew, -1.0, 1.0, version, m_generator);
    Bind(block->fullSkew, YString::FromLiteral("Full skew"), edited.FullSkew, active.FullSkew, -1.0, 1.0, version,
         m_generator);
    Bind(block->halve, YString::FromLiteral("Halve"), edited.Halve, active.Halve, -1.0, 1.0, version, m_generator);
    block->invert.Init(nullptr, YString::FromLiteral("Invert"), YString::FromLiteral("~"), YString(), g.Invert,
                       std::max(kInvertVersion, floor), 0);
    block->invert.SetNumber(std::max(kInvertVersion, floor));
    block->invert.SetGenerator(m_generator);
    block->invert.SetFlags3(block->invert.GetFlags3() | YParameter::kForwardControlMouse);
    // Attached once the switch has its starting value and the block knows its generator. From then
    // on, a changed switch reaches the generator through this handler.
    block->invert.ChangedEvent().AddListener(block.get(), &Block::OnInvertChanged);
    Bind(block->customSample, YString::FromLiteral("Custom sample"), edited.CustomSampleDepth,
         active.CustomSampleDepth, 0.0, 1.0, std::max(kCustomSampleVersion, floor), m_generator);
    // The order must match groupNames in Publish and the switch tests there and in
    // ClearIfUnlinked, which tell the groups apart by index alone.
    YEnvelope* envelopes[3] = {&g.Envelope, &g.Transform, &g.AmplitudeTransform};
    for (int32_t i = 0; i < 3; ++i)
    {
        YGeneratorParameter& points = block->points[i];
        // Initialize creates the proxies, and they copy these settings, so the settings come
        // first. With m_automatable false, none of the proxies is marked visible to the host.
        points.m_version = kPointVersion;
        points.m_automatable = false;
        points.m_owner = m_generator;
        // The group stays unnamed for now; Publish gives it a name if it is to be listed.
        points.Initialize(m_plugin, envelopes[i], YString(), false);
    }
    for (int32_t n = 0; n < kHarmonics; ++n)
    {
        auto level = std::make_unique<YGeneratorPercentParameter>(YValueReference<double>(), -1.0, 1.0);
        Bind(*level, Numbered("Level", n + 1), edited.HarmonicLevels[n], active.HarmonicLevels[n], -1.0, 1.0,
             version, m_generator);
        block->levels.push_back(std::move(level));
        // A harmonic's phase runs over 0..1, unlike the block's own "Phase" with -1..1. Its number
        // also keeps the two names apart in FindBlockParameter.
        auto phase = std::make_unique<YGeneratorPercentParameter>(YValueReference<double>(), 0.0, 1.0);
        Bind(*phase, Numbered("Phase", n + 1), edited.HarmonicPhases[n], active.HarmonicPhases[n], 0.0, 1.0, version,
             m_generator);
        block->harmonicPhases.push_back(std::move(phase));
    }
    const int32_t post = std::max(kPostVersion, floor);
    Bind(block->scale, YString::FromLiteral("Scale"), edited.PostScale, active.PostScale, 0.0, 10.0, post, m_generator);
    Bind(block->offset, YString::FromLiteral("Offset"), edited.PostAdd, active.PostAdd, -1.0, 1.0, post, m_generator);
    // The block is stored only when complete. Until then FindSettingParameter sees no block, so a
    // setting event during the build cannot reach a half-built one.
    m_block = std::move(block);
    return true;
}

void YSignalGeneratorParameters::Publish(YAudioPluginBase& plugin)
{
    // The base parameters are added whatever the switches say, and they come before those of the
    // block.
    for (YParameter* base : {static_cast<YParameter*>(&m_shape), static_cast<YParameter*>(&m_customMorph),
                             static_cast<YParameter*>(&m_stepDepth), static_cast<YParameter*>(&m_smoothness)})
        plugin.AddParameter(base, m_name);
    if (!m_block)
        return;
    Block& b = *m_block;
    // Joins the base parameters under the plain name and needs no switch.
    plugin.AddParameter(&b.customSample, m_name);
    if (m_stepSequencer)
    {
        const YString group = ConcatWithDash(m_name, YString::FromLiteral("Step sequencer"));
        for (const auto& value : b.values)
            plugin.AddParameter(value.get(), group);
        for (const auto& shape : b.shapes)
            plugin.AddParameter(shape.get(), group);
    }
    const YString transformations = ConcatWithDash(m_name, YString::FromLiteral("Transformations"));
    for (YParameter* p : {static_cast<YParameter*>(&b.phase), static_cast<YParameter*>(&b.skew),
                          static_cast<YParameter*>(&b.fullSkew), static_cast<YParameter*>(&b.halve),
                          static_cast<YParameter*>(&b.invert)})
        plugin.AddParameter(p, transformations);
    const bool points = (m_options & kPublishPointGroups) != 0;
    const char* groupNames[3] = {"Custom shape", "Shape transformation", "Shape amplitude transformation"};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Group 0 follows the custom shape switch, and groups 1 and 2 share the transform switch.
        // In addition, the kPublishPointGroups option has to be set for any of the three.
        const bool wanted = i == 0 ? m_customShape : m_transform;
        if (!wanted || !points)
            continue;
        YGeneratorParameter& group = b.points[i];
        const YString name = ConcatWithDash(m_name, YString(groupNames[i]));
        // Run again with the same envelope only to give the group its name: the listener is not
        // added twice, and existing proxies stay while they are still wanted. If they are not,
        // Rebuild deletes them here and the Publish call below adds nothing.
        group.Initialize(m_plugin, group.GetEnvelope(), name, false);
        group.Publish(plugin);
    }
    if (m_shapeHarmonics)
    {
        const YString group = ConcatWithDash(m_name, YString::FromLiteral("Shape harmonics"));
        for (int32_t n = 0; n < kHarmonics; ++n)
        {
            // Levels and phases alternate, so the order is "Level 1", "Phase 1", "Level 2" and so
            // on.
            plugin.AddParameter(b.levels[static_cast<size_t>(n)].get(), group);
            plugin.AddParameter(b.harmonicPhases[static_cast<size_t>(n)].get(), group);
        }
    }
    const YString post = ConcatWithDash(m_name, YString::FromLiteral("Shape post-processing"));
    plugin.AddParameter(&b.scale, post);
    plugin.AddParameter(&b.offset, post);
}

void YSignalGeneratorParameters::ClearIfUnlinked(YAudioPlugin& plugin)
{
    // With Assignable already off there is nothing to clear.
    if (m_generator == nullptr || !m_generator->Assignable)
        return;
    if (m_block)
    {
        Block& b = *m_block;
        const auto linked = [&plugin](const YParameter* p) { return plugin.IsParameterLinked(p); };
        // Step parameters are looked at only when the switch lets Publish list them.
        if (m_stepSequencer)
        {
            for (const auto& value : b.values)
                if (linked(value.get()))
                    return;
            for (const auto& shape : b.shapes)
                if (linked(shape.get()))
                    return;
        }
        // These are checked whatever the switches say, as Publish adds them without one. The four
        // base parameters are left out because they exist without the block, so a link to one of
        // them does not keep Assignable on.
        for (const YParameter* p : {static_cast<YParameter*>(&b.phase), static_cast<YParameter*>(&b.skew),
                                    static_cast<YParameter*>(&b.fullSkew), static_cast<YParameter*>(&b.halve),
                                    static_cast<YParameter*>(&b.invert), static_cast<YParameter*>(&b.customSample)})
            if (linked(p))
                return;
        if (b.points[0].IsAnyLinked(plugin))
            return;
        // The two transformation groups matter only under the switch that publishes them, whereas
        // the custom shape group above is checked in any case.
        if (m_transform && (b.points[1].IsAnyLinked(plugin) || b.points[2].IsAnyLinked(plugin)))
            return;
        if (m_shapeHarmonics)
            for (const auto& level : b.levels)
                if (linked(level.get()))
                    return;
        if (linked(&b.scale) || linked(&b.offset))
            return;
    }
    // Reached when the checks above found no link or when there is no block. Only the flag changes
    // here; the block and its parameters stay until the next UpdateParameters.
    m_generator->Assignable = false;
}

YParameter& YSignalGeneratorParameters::BaseParameter(int32_t i) noexcept
{
    // The order is that of Publish. An index outside 0..2, including a negative one, gives the
    // smoothness parameter, so the reference is valid for any i.
    switch (i)
    {
    case 0:
        return m_shape;
    case 1:
        return m_customMorph;
    case 2:
        return m_stepDepth;
    default:
        return m_smoothness;
    }
}

YParameter* YSignalGeneratorParameters::FindBlockParameter(const YString& name) noexcept
{
    if (!m_block)
        return nullptr;
    Block& b = *m_block;
    // Gathers the block's parameters so that one loop can compare names. The base parameters and
    // the point proxies are not searched.
    std::vector<YParameter*> all;
    for (const auto& value : b.values)
        all.push_back(value.get());
    for (const auto& shape : b.shapes)
        all.push_back(shape.get());
    for (YParameter* p : {static_cast<YParameter*>(&b.phase), static_cast<YParameter*>(&b.skew),
                          static_cast<YParameter*>(&b.fullSkew), static_cast<YParameter*>(&b.halve),
                          static_cast<YParameter*>(&b.invert), static_cast<YParameter*>(&b.customSample)})
        all.push_back(p);
    for (int32_t n = 0; n < kHarmonics; ++n)
    {
        all.push_back(b.levels[static_cast<size_t>(n)].get());
        all.push_back(b.harmonicPhases[static_cast<size_t>(n)].get());
    }
    all.push_back(&b.scale);
    all.push_back(&b.offset);
    // The whole name has to be equal, so "Phase" finds the generator's phase and "Phase 1" that of
    // the first harmonic.
    for (YParameter* p : all)
        if (YString(p->GetNameText()) == name)
            return p;
    return nullptr;
}

YGeneratorParameter* YSignalGeneratorParameters::PointGroup(int32_t i) noexcept
{
    // Null without a block or for an index outside 0..2. The block owns the group, so the pointer
    // lasts only as long as the block does.
    return m_block && i >= 0 && i < 3 ? &m_block->points[i] : nullptr;
}
