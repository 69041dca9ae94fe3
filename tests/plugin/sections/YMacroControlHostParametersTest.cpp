/*
 * Checks the parameter list a plug-in builds for its macro controls and modulators: which entries
 * exist, under which names and ordering keys, and which of them the host sees. The tests configure
 * a plug-in, attach it to a recording adapter, look entries up by full name and read the key
 * through GetNumber. Settings that change after attaching reach the list only through
 * RebuildParameters, and range blocks need UpdateParameterRanges before that. Several tests then
 * move a macro control and follow the value through its links, since an entry hidden from the host
 * must still work as a link target.
 */
#include "plugin/YAudioPlugin.h"

#include "modulation/links/YParameterLink.h"
#include "parameters/classes/YParameterDouble.h"
#include "tests/plugin/detail/YRecordingAdapter.h"
#include "tests/plugin/state/detail/YStatePlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

/// A plug-in with one parameter of its own ("Drive") and four macro controls; extras switches the
/// macro controls' automatable extras on.
class YMacroHostPlugin : public YTestPlugin
{
public:
    explicit YMacroHostPlugin(bool extras)
    {
        // Set in the constructor so that the choice is in place before the adapter attaches the
        // plug-in and the list is first built.
        m_featureAutomateMPRanges = extras;
        m_drive.Init(this, YString("Drive"), YString(), YString());
    }
    YParameterDouble m_drive;
};

/// Attaches a plug-in whose second macro control drives Drive and has its range block.
YMacroHostPlugin* Attach(YRecordingAdapter& adapter, bool extras)
{
    auto* plugin = new YMacroHostPlugin(extras);
    adapter.AttachStereo(plugin);
    YMultiParameter& multi = *plugin->GetMultiParameter(1);
    auto link = std::make_unique<YParameterLink>(plugin);
    link->SetParameterName(YString("Drive"));
    // ResolveTarget takes no argument and works from the stored name, so the name has to be set
    // first. The link is then handed over to the macro control, and BindLinks runs once it is
    // there.
    link->ResolveTarget();
    multi.AddLink(std::move(link));
    multi.BindLinks();
    // The flag alone creates nothing: UpdateParameterRanges acts on it, and the rebuild afterwards
    // lets the new range parameters enter the list.
    multi.m_parameterRangesEnabled = true;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this helper
    // has to return the plug-in.
    EXPECT_TRUE(plugin->UpdateParameterRanges());
    plugin->RebuildParameters(false);
    return plugin;
}

// Full list name of an extra of the second macro control, the one Attach prepares: "Speed" gives
// "MultiParameters - Param 2 - Speed". Names count from 1 while GetMultiParameter counts from 0.
std::string Name(const char* suffix)
{
    return std::string("MultiParameters - Param 2 - ") + suffix;
}

} // namespace

TEST(YMacroControlHostParametersTest, ExtrasJoinTheHostListUnderTheMacroControlsNameWithTheirKeys)
{
    YRecordingAdapter adapter;
    YMacroHostPlugin* plugin = Attach(adapter, true);
    struct Case
    {
        std::string name;
        int32_t key;
    };
    // The range rows sample the ends of each run of equal keys: Parameter 1 shares 3 with Switch
    // time, Parameters 2 and 4 carry 71, and 5 and 8 carry 120000.
    std::vector<Case> cases = {
        {Name("Enabled"), 100500},       {Name("Switch time"), 3},          {Name("Speed"), 80501},
        {Name("Step count"), 100400},    {Name("Parameter 1 Value"), 3},    {Name("Parameter 1 MaxValue"), 3},
        {Name("Parameter 1 Range"), 3},  {Name("Parameter 2 Value"), 71},   {Name("Parameter 4 Range"), 71},
        {Name("Parameter 5 Value"), 120000}, {Name("Parameter 8 Range"), 120000},
    };
    for (const Case& c : cases)
    {
        const int32_t index = plugin->FindParameter(YString(c.name.c_str()));
        // A name that is not listed gives a negative index, which must not reach
        // GetParameterRecord, so the test stops here.
        ASSERT_GE(index, 0) << c.name;
        const YParameter& parameter = *plugin->GetParameterRecord(index).parameter;
        EXPECT_EQ(parameter.GetNumber(), c.key) << c.name;
        EXPECT_FALSE(parameter.HasFlag(YParameterBase::kHostVisible)) << c.name;
    }
    // Only the macro controls' Values are among the front controls; the others have no range block.
    const int32_t value = plugin->FindParameter(YString("MultiParameters - Param 2"));
    ASSERT_GE(value, 0);
    EXPECT_TRUE(plugin->GetParameterRecord(value).parameter->HasFlag(YParameterBase::kHostVisible));
    EXPECT_LT(plugin->FindParameter(YString("MultiParameters - Param 1 - Parameter 1 Value")), 0);
    // Speed is listed for the first macro control too, although its ranges were never enabled:
    // only the range entries depend on the range block.
    EXPECT_GE(plugin->FindParameter(YString("MultiParameters - Param 1 - Speed")), 0);

    // Hidden from the host, the extras are still targets of the plug-in's own links: the first
    // macro control moves the second one's link range and glide time.
    YMultiParameter& driver = *plugin->GetMultiParameter(0);
    for (const char* suffix : {"Parameter 1 Value", "Speed"})
    {
        auto link = std::make_unique<YParameterLink>(plugin);
        link->SetParameterName(YString(Name(suffix).c_str()));
        link->ResolveTarget();
        // Resolving by name must find the entry even though its host-visible flag is off.
        ASSERT_GE(link->GetTarget(), 0) << suffix;
        driver.AddLink(std::move(link));
    }
    driver.BindLinks();
    // No audio block runs between this call and the checks, so SetValue itself has to carry 0.25
    // through both links.
    driver.SetValue(0.25);
    YMultiParameter& multi = *plugin->GetMultiParameter(1);
    // Link 0 is the second macro control's link to Drive; its value is what "Parameter 1 Value"
    // stands for in the list.
    EXPECT_DOUBLE_EQ(multi.GetLink(0)->GetValue(), 0.25);
    EXPECT_NEAR(multi.Speed().Value().Get(), 2.5, 1e-9) << "a quarter of 0 to 10 seconds";
}

TEST(YMacroControlHostParametersTest, TheStepCountReadsOffAtItsMinimumAndLoadsAsStored)
{
    YRecordingAdapter source;
    YMacroHostPlugin* from = Attach(source, true);
    // Two states are saved from one source, with step counts of 7 and 1, so that the loads below
    // can be told apart from each other and from the default.
    from->GetMultiParameter(1)->StepCount().Value().Reference().Set(7);
    const std::string seven = SaveChunk(source);
    from->GetMultiParameter(1)->StepCount().Value().Reference().Set(1);
    const std::string off = SaveChunk(source);

    YRecordingAdapter adapter;
    YMacroHostPlugin* plugin = Attach(adapter, true);
    const int32_t index = plugin->FindParameter(YString(Name("Step count").c_str()));
    ASSERT_GE(index, 0);
    const YParameter& steps = *plugin->GetParameterRecord(index).parameter;
    // What the host shows at positions of 1 to 1000.
    EXPECT_EQ(steps.GetDisplayText(), YString("Off"));
    EXPECT_EQ(steps.FormatNormalized(0.0), YString("Off"));
    EXPECT_EQ(steps.FormatNormalized(1.0), YString("1000"));
    // 1 to 1000 spans 999 steps, so position 4/999 lands on 1 + 4 = 5.
    EXPECT_EQ(steps.FormatNormalized(4.0 / 999.0), YString("5"));

    // The list is built again after a load.
    const auto shown = [&] {
        // Looked up anew at each call, because an index or record taken before a load belongs to
        // the earlier list.
        const int32_t at = plugin->FindParameter(YString(Name("Step count").c_str()));
        return at < 0 ? YString("missing") : plugin->GetParameterRecord(at).parameter->GetDisplayText();
    };
    ASSERT_TRUE(LoadChunk(adapter, seven));
    EXPECT_EQ(plugin->GetMultiParameter(1)->StepCount().Value().Get(), 7);
    EXPECT_EQ(shown(), YString("7"));
    // Loaded on top of the 7, so "Off" has to come from the chunk and cannot be a leftover
    // default.
    ASSERT_TRUE(LoadChunk(adapter, off));
    EXPECT_EQ(plugin->GetMultiParameter(1)->StepCount().Value().Get(), 1);
    EXPECT_EQ(shown(), YString("Off"));
}

TEST(YMacroControlHostParametersTest, WithoutExtrasTheHostSeesOnlyValueAndEnabled)
{
    YRecordingAdapter adapter;
    YMacroHostPlugin* plugin = Attach(adapter, false);
    // The range block exists even without the extras, so its absence from the list below is due to
    // the switch and not to a block that was never made.
    ASSERT_NE(plugin->GetMultiParameter(1)->GetRangeGroup(0), nullptr);
    EXPECT_GE(plugin->FindParameter(YString("MultiParameters - Param 2")), 0);
    EXPECT_GE(plugin->FindParameter(YString(Name("Enabled").c_str())), 0);
    for (const char* suffix : {"Switch time", "Speed", "Step count", "Parameter 1 Value", "Parameter 8 Range"})
        EXPECT_LT(plugin->FindParameter(YString(Name(suffix).c_str())), 0) << suffix;
    // No range parameter of a macro control is in the list under any name.
    for (int32_t i = 0; i < plugin->GetRecordCount(); ++i)
        for (int32_t g = 0; g < YPluginSectionBase::kRangeGroups; ++g)
        {
            const YPluginSectionBase::RangeGroup& group = *plugin->GetMultiParameter(1)->GetRangeGroup(g);
            const YParameter* listed = plugin->GetParameterRecord(i).parameter;
            // Compares addresses, which identify the parameter whatever name its entry carries.
            EXPECT_NE(listed, &group.value);
            EXPECT_NE(listed, &group.maxValue);
            EXPECT_NE(listed, &group.range);
        }
}

TEST(YMacroControlHostParametersTest, TheMultiParameterKeyAndTheRaisedKeysOrderTheExtras)
{
    // Two front macro controls of four; the key 200000 applies from the third one onward and the
    // default keys are raised to 30.
    YRecordingAdapter adapter;
    // Attach is not used here: the key settings have to be made before the adapter attaches the
    // plug-in, and every macro control gets a range block, not just the second.
    auto* plugin = new YMacroHostPlugin(true);
    plugin->m_publicMultiParameterCount = 2;
    plugin->m_multiParameterKey = 200000;
    // Counts from 0, so 2 means the third macro control.
    plugin->m_multiParameterKeyFirst = 2;
    plugin->m_raisedMultiParameterKeys = true;
    adapter.AttachStereo(plugin);
    for (int32_t i = 0; i < plugin->GetMultiParameterCount(); ++i)
    {
        YMultiParameter& multi = *plugin->GetMultiParameter(i);
        multi.m_parameterRangesEnabled = true;
    }
    ASSERT_TRUE(plugin->UpdateParameterRanges());
    plugin->RebuildParameters(false);

    struct Case
    {
        const char* suffix;
        int32_t front;  // key of a front macro control (k not applied)
        int32_t keyed;  // key from the third macro control onward
    };
    // Against the first test's keys, the front column differs only where 3 is raised to 30; 71 and
    // above stay. In the other column 200000 exceeds even the largest default, 100500, and so
    // replaces each of them.
    const Case cases[] = {
        {"Enabled", 100500, 200000},           {"Switch time", 30, 200000},
        {"Speed", 80501, 200000},              {"Step count", 100400, 200000},
        {"Parameter 1 Value", 30, 200000},     {"Parameter 1 Range", 30, 200000},
        {"Parameter 2 MaxValue", 71, 200000},  {"Parameter 8 Range", 120000, 200000},
    };
    for (int32_t i = 0; i < plugin->GetMultiParameterCount(); ++i)
    {
        const std::string own = "MultiParameters - Param " + std::to_string(i + 1);
        const int32_t value = plugin->FindParameter(YString(own.c_str()));
        ASSERT_GE(value, 0) << own;
        // The front macro controls' Values lead the host's list; the others follow the key.
        const YParameter& parameter = *plugin->GetParameterRecord(value).parameter;
        // Indices 0 and 1 are the two front controls and carry -2; 2 and 3 take the key.
        EXPECT_EQ(parameter.GetNumber(), i < 2 ? -2 : 200000) << own;
        for (const Case& c : cases)
        {
            const std::string name = own + " - " + c.suffix;
            const int32_t index = plugin->FindParameter(YString(name.c_str()));
            ASSERT_GE(index, 0) << name;
            EXPECT_EQ(plugin->GetParameterRecord(index).parameter->GetNumber(), i < 2 ? c.front : c.keyed) << name;
        }
    }
    // The host's list: Drive and the four Values in front, in order; the extras behind them.
    ASSERT_EQ(plugin->GetHostParameterCount(), 5);
    EXPECT_EQ(plugin->GetParameterName(0, true), YString("Drive"));
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(plugin->GetParameterName(1 + i, true),
                  YString(("MultiParameters - Param " + std::to_string(i + 1)).c_str()));

    // A host value of the fourth macro control reaches its link.
    YMultiParameter& multi = *plugin->GetMultiParameter(3);
    auto link = std::make_unique<YParameterLink>(plugin);
    link->SetParameterName(YString("Drive"));
    link->ResolveTarget();
    multi.AddLink(std::move(link));
    multi.BindLinks();
    // Host index 4 is the fourth macro control, because Drive holds index 0 and the Values follow
    // from 1.
    plugin->SetParameterFromHost(0, 4, 0.75);
    float left[64] = {}, right[64] = {};
    float* io[2] = {left, right};
    // Drive is read only after this block has run; the same two buffers serve as input and output.
    adapter.ProcessAudio(io, io, 64);
    EXPECT_DOUBLE_EQ(plugin->m_drive.GetNormalized(), 0.75);
}

TEST(YMacroControlHostParametersTest, WithoutTheRaisedKeysAKeyBelowTheDefaultsLeavesThem)
{
    YRecordingAdapter adapter;
    auto* plugin = new YMacroHostPlugin(true);
    plugin->m_publicMultiParameterCount = 1;
    plugin->m_multiParameterKey = 20;
    // Attaching builds the list from the settings above, so the first checks need no rebuild.
    adapter.AttachStereo(plugin);
    const auto key = [&](const std::string& name) {
        const int32_t index = plugin->FindParameter(YString(name.c_str()));
        EXPECT_GE(index, 0) << name;
        // A missing name yields 0, which is none of the keys expected below, so the comparison
        // fails as well instead of reading a record at a negative index.
        return index < 0 ? 0 : plugin->GetParameterRecord(index).parameter->GetNumber();
    };
    EXPECT_EQ(key("MultiParameters - Param 1"), -2);
    EXPECT_EQ(key("MultiParameters - Param 2"), 20);
    EXPECT_EQ(key("MultiParameters - Param 2 - Switch time"), 20) << "the larger of the key and 3";
    // The larger value wins here too: 80501 against 20.
    EXPECT_EQ(key("MultiParameters - Param 2 - Speed"), 80501);
    // With a key of 0 the raised default of 30 is the larger one, for the Values behind the front
    // control as well as for Switch time. Both settings take effect at the rebuild.
    plugin->m_multiParameterKey = 0;
    plugin->m_raisedMultiParameterKeys = true;
    plugin->RebuildParameters(false);
    EXPECT_EQ(key("MultiParameters - Param 2"), 30);
    EXPECT_EQ(key("MultiParameters - Param 3 - Switch time"), 30);
}

namespace
{

/// A plug-in with one parameter of its own and two modulators, the second beyond the published
/// ones.
class YEnvelopeHostPlugin : public YTestPlugin
{
public:
    YEnvelopeHostPlugin()
    {
        // Both settings are made in the constructor, ahead of attaching, so the modulators exist
        // when the list is built.
        m_config.modulatorCount = 2;
        m_config.modulatorIdThreshold = 1;
        m_drive.Init(this, YString("Drive"), YString(), YString());
    }
    YParameterDouble m_drive;
};

} // namespace

TEST(YMacroControlHostParametersTest, AModulatorsEnvelopeStagesAreListedUnderItsEnvelopeGroup)
{
    YRecordingAdapter adapter;
    auto* plugin = new YEnvelopeHostPlugin;
    adapter.AttachStereo(plugin);
    // The sequence matters: the loop below requires each name to sit at a higher index than the
    // one before it.
    const char* const names[] = {"Delay",         "Attack",      "Hold",         "Decay",         "Release",
                                 "Tremolo fade-in", "Sustain",   "Smoothing",    "Hold level",    "Tremolo",
                                 "Attack shape",  "Decay shape", "Release shape", "Tremolo rate"};
    for (int32_t m = 0; m < 2; ++m)
    {
        YLFO& lfo = *plugin->GetModulator(m);
        const std::string group = std::string("Modulators - Mod ") + std::to_string(m + 1) + " - Envelope - ";
        // Starts again for each modulator, so the order is checked within one envelope and not
        // between the two.
        int32_t previous = -1;
        for (const char* name : names)
        {
            const int32_t index = plugin->FindParameter(YString((group + name).c_str()));
            ASSERT_GE(index, 0) << group << name;
            EXPECT_GT(index, previous) << "in the block's order: " << name;
            previous = index;
            const YParameter& parameter = *plugin->GetParameterRecord(index).parameter;
            // Every stage carries its own modulator's base number as its key, which keeps the
            // expected value free of fixed numbers.
            EXPECT_EQ(parameter.GetNumber(), lfo.GetParameterIdBase()) << name;
            EXPECT_FALSE(parameter.HasFlag(YParameterBase::kHostVisible)) << name;
        }
        EXPECT_TRUE(lfo.Envelope().m_adsr.hasHostParameters);
    }

    // A macro control moves the first modulator's attack: the stored setting and the one laid out.
    YMultiParameter& multi = *plugin->GetMultiParameter(0);
    auto link = std::make_unique<YParameterLink>(plugin);
    link->SetParameterName(YString("Modulators - Mod 1 - Envelope - Attack"));
    link->ResolveTarget();
    ASSERT_GE(link->GetTarget(), 0);
    multi.AddLink(std::move(link));
    multi.BindLinks();
    YADSR& adsr = plugin->GetModulator(0)->Envelope().m_adsr;
    // Cleared first, so that finding it set at the end proves the macro control's move raised it.
    adsr.settingsChanged = false;
    multi.SetValue(0.25);
    // The expected attack comes from the parameter's own mapping of 0.25, so the check holds
    // whatever range the attack has.
    const double attack = plugin->GetModulator(0)->Envelope().m_adsrParameters.m_attack.Value().FromNormalized(0.25);
    EXPECT_NEAR(adsr.stored.Attack, attack, 1e-12);
    EXPECT_NEAR(adsr.current.Attack, attack, 1e-12);
    EXPECT_TRUE(adsr.settingsChanged);
}
