/*
 * Stores modulations in an XML tree, loads them into others, and checks what is written, left out,
 * corrected or reset on the way. Most tests go through Modulated, which saves and loads by way of
 * a parameter, while small helpers build or search the tree by element and key. Sources are kept
 * in the tree by name and found again through the registry, so the order in which MakeRegistry
 * adds them fixes the indices the tests expect. The last tests leave storage aside and check the
 * names, ranges and texts of the modulation's own parameters and the lookup of source names.
 */
#include "modulation/parametermodulation/YSourceModulation.h"

#include "foundation/core/YException.h"
#include "foundation/text/YHashedName.h"
#include "modulation/parametermodulation/YModulationSourceRegistry.h"
#include "parameters/classes/YParameterDouble.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The modulation is reached the way a settings pass reaches it: through its parameter's store,
// which keeps it in the child element "MOD" followed by the parameter's store name.
struct Modulated
{
    // The parameter takes ownership of the modulation, and the raw pointer is read before the move
    // empties the unique_ptr. The pointer is therefore good for as long as the parameter keeps
    // this modulation. The registry is held by reference and must outlive the object, which is why
    // the tests declare it first.
    explicit Modulated(YModulationSourceRegistry& registry)
    {
        parameter.Init(nullptr, YString("Gain"), YString("gain"), YString());
        auto owned = std::make_unique<YSourceModulation>(registry);
        modulation = owned.get();
        parameter.SetModulation(std::move(owned));
    }
    void Save(YXMLNode& node) { parameter.Store(YStoreContext{YStoreContext::kSave, &node}, false); }
    void Load(YXMLNode& node) { parameter.Store(YStoreContext{2, &node}, false); }

    YParameterDouble parameter;
    YSourceModulation* modulation = nullptr;
};

// The order gives the indices used throughout: "Env 1" is 0, "Env 2" 1, "LFO 1" 2, "LFO 2" 3 and
// "Random" 4. Names without source objects are enough, as the storage tests render no blocks.
YModulationSourceRegistry MakeRegistry()
{
    YModulationSourceRegistry registry;
    for (const char* name : {"Env 1", "Env 2", "LFO 1", "LFO 2", "Random"})
        registry.AddSource(YString(name));
    return registry;
}

// Looks the element up without creating it, so a null result means that nothing was stored.
// Document is the counterpart that creates it.
YXMLNode* Element(YXMLNode& root)
{
    return root.FindSubItem(YString("MOD#gain").Ref());
}

// A successful lookup also selects the attribute that GetAttribute() reads, as that call takes no
// key. Read the value right after Has, before asking the same node for another key.
bool Has(YXMLNode& node, const char* key)
{
    return node.HasAttribute(YHashedName(YString(key)));
}

void Set(YXMLNode& node, const char* key, const YVariant& value)
{
    node.SetAttribute(YHashedName(YString(key)), value);
}

// A document element as stored settings hold it: the modulation element with its groups.
YXMLNode& Document(YXMLNode& root)
{
    return *root.GetOrAddSubItem(YString("MOD#gain"));
}

// Valid for groups 0 to 3; any other number would fall through to "R3".
YXMLNode& GroupOf(YXMLNode& element, int32_t g)
{
    return *element.GetOrAddSubItem(YString(g == 0 ? "R0" : g == 1 ? "R1" : g == 2 ? "R2" : "R3"));
}

// The state of an entry that is not in use: no source, Mul, an amount of 1 and no curve object.
// Loading has to bring entries beyond the stored counts back to exactly this.
void ExpectOutOfUse(const YModulationSource& entry)
{
    EXPECT_EQ(entry.m_sourceIndex, -1);
    EXPECT_FALSE(entry.m_invert);
    EXPECT_EQ(entry.m_operation, YModulationSource::kMul);
    EXPECT_DOUBLE_EQ(entry.Amount().Value().Get(), 1.0);
    EXPECT_FALSE(entry.m_transformationEnabled);
    EXPECT_EQ(entry.GetTransformation(), nullptr);
}

void ExpectIdentity(YEnvelope& curve)
{
    // ASSERT leaves just this helper, not the calling test, but it does keep the lines below from
    // reading points that do not exist.
    ASSERT_EQ(curve.PointCount(), 2);
    EXPECT_DOUBLE_EQ(curve.Point(0).x, 0.0);
    EXPECT_DOUBLE_EQ(curve.Point(0).y, 0.0);
    EXPECT_DOUBLE_EQ(curve.Point(1).x, 1.0);
    EXPECT_DOUBLE_EQ(curve.Point(1).y, 1.0);
}

} // namespace

TEST(YSourceModulationTest, DefaultsLeaveNothingInTheDocument)
{
    YModulationSourceRegistry registry = MakeRegistry();
    Modulated m(registry);
    YXMLNode root;
    m.Save(root);
    EXPECT_EQ(Element(root), nullptr) << "a modulation at its defaults writes no attribute and no child";

    // One setting away from its default is enough to create the element, and it must bring along
    // that one attribute and nothing else.
    m.modulation->m_active = false;
    m.Save(root);
    YXMLNode* element = Element(root);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetAttributeCount(), 1);
    EXPECT_EQ(element->GetChildCount(), 0);
    ASSERT_TRUE(Has(*element, "Enabled"));
    EXPECT_FALSE(element->GetAttribute().GetBool());

    // This tree has no modulation element at all. Loading it must still bring m_active back to
    // true, rather than keep the false set above.
    YXMLNode empty;
    m.Load(empty);
    EXPECT_TRUE(m.modulation->m_active) << "an element without Enabled enables the modulation";
}

TEST(YSourceModulationTest, EverySettingRoundTrips)
{
    YModulationSourceRegistry registry = MakeRegistry();
    Modulated m(registry);
    YSourceModulation& mod = *m.modulation;
    mod.m_wrap = true;
    mod.m_frequencyMode = true;
    mod.Depth().SetBoth(-0.25);
    mod.AnalogDrift().SetBoth(0.3);
    mod.m_groupCount = 2;
    mod.Group(0).m_sourceCount = 3;
    mod.Group(0).m_upAndDown = true;
    mod.Group(1).m_sourceCount = 4;
    // (group, entry, source, invert, operation, amount)
    struct Row
    {
        int32_t g, s, source;
        bool invert;
        int32_t operation;
        double amount;
    };
    // The rows cover the operations 0 to 4 and sources in mixed order, so swapped entries or
    // indices would show. Negative amounts stand on first entries only, because later ones are
    // held to 0..1 and would not come back unchanged.
    const Row rows[] = {{0, 0, 2, true, 0, -0.5}, {0, 1, 1, false, 1, 0.25}, {0, 2, 4, false, 2, 1.0},
                        {1, 0, 3, false, 0, 0.75}, {1, 1, 0, true, 3, 0.5},  {1, 2, 1, false, 4, 0.125},
                        {1, 3, 2, true, 1, 0.9999}};
    for (const Row& row : rows)
    {
        YModulationSource& entry = mod.Group(row.g).m_sources[row.s];
        entry.m_sourceIndex = row.source;
        entry.m_invert = row.invert;
        entry.m_operation = row.operation;
        entry.Amount().SetBoth(row.amount);
    }
    // Creates the curve first; until then the entry has none, and the Reset below would go through
    // a null pointer.
    mod.Group(1).m_sources[1].EnsureTransformation();
    mod.Group(1).m_sources[1].m_transformationEnabled = true;
    mod.Group(1).m_sources[1].GetTransformation()->Reset(-1.0, 0.5);
    mod.m_outputTransformationEnabled = true;
    mod.OutputTransformation().Reset(0.2, 0.8);

    YXMLNode root;
    m.Save(root);
    YXMLNode* element = Element(root);
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(Has(*element, "Domain"));
    EXPECT_EQ(element->GetAttribute().GetString(), YString("Linear frequency"));
    YXMLNode* r1 = element->FindSubItem(YString("R1").Ref());
    ASSERT_NE(r1, nullptr);
    // Keys end in the entry's number, which runs from 0 to 3, so a group of four must not write
    // "op4".
    ASSERT_TRUE(Has(*r1, "op4") == false);
    ASSERT_TRUE(Has(*r1, "op1"));
    EXPECT_EQ(r1->GetAttribute().GetString(), YString("Max"));
    ASSERT_TRUE(Has(*r1, "src0"));
    // The name is stored, not the index 3, so a document stays readable when the sources are
    // registered in another order.
    EXPECT_EQ(r1->GetAttribute().GetString(), YString("LFO 2"));
    EXPECT_TRUE(Has(*r1, "x3")) << "0.9999 differs from 1";
    EXPECT_FALSE(Has(*element->FindSubItem(YString("R0").Ref()), "x2")) << "an amount of 1 is not written";

    // Loaded into a second, fresh modulation, so that values can only have come from the tree and
    // not from the object that was saved.
    Modulated loaded(registry);
    loaded.Load(root);
    YSourceModulation& back = *loaded.modulation;
    EXPECT_TRUE(back.m_active);
    EXPECT_TRUE(back.m_wrap);
    EXPECT_TRUE(back.m_frequencyMode);
    EXPECT_DOUBLE_EQ(back.Depth().Value().Get(), -0.25);
    EXPECT_DOUBLE_EQ(back.AnalogDrift().Value().Get(), 0.3);
    EXPECT_EQ(back.m_groupCount, 2);
    EXPECT_EQ(back.Group(0).m_sourceCount, 3);
    EXPECT_TRUE(back.Group(0).m_upAndDown);
    EXPECT_EQ(back.Group(1).m_sourceCount, 4);
    EXPECT_FALSE(back.Group(1).m_upAndDown);
    for (const Row& row : rows)
    {
        const YModulationSource& entry = back.Group(row.g).m_sources[row.s];
        EXPECT_EQ(entry.m_sourceIndex, row.source) << row.g << "/" << row.s;
        EXPECT_EQ(entry.m_invert, row.invert) << row.g << "/" << row.s;
        EXPECT_EQ(entry.m_operation, row.operation) << row.g << "/" << row.s;
        EXPECT_DOUBLE_EQ(entry.Amount().Value().Get(), row.amount) << row.g << "/" << row.s;
    }
    // Group 0 uses three entries, so its fourth was not stored and must be in the unused state.
    ExpectOutOfUse(back.Group(0).m_sources[3]);
    const YModulationSource& curved = back.Group(1).m_sources[1];
    ASSERT_NE(curved.GetTransformation(), nullptr);
    EXPECT_TRUE(curved.m_transformationEnabled);
    ASSERT_EQ(curved.GetTransformation()->PointCount(), 2);
    EXPECT_DOUBLE_EQ(curved.GetTransformation()->Point(0).y, -1.0);
    EXPECT_DOUBLE_EQ(curved.GetTransformation()->Point(1).y, 0.5);
    EXPECT_TRUE(back.m_outputTransformationEnabled);
    ASSERT_EQ(back.OutputTransformation().PointCount(), 2);
    EXPECT_DOUBLE_EQ(back.OutputTransformation().Point(0).y, 0.2);
    EXPECT_DOUBLE_EQ(back.OutputTransformation().Point(1).y, 0.8);

    // Saving the loaded object and loading it once more would reveal a setting that changes with
    // each pass.
    YXMLNode again;
    loaded.Save(again);
    Modulated third(registry);
    third.Load(again);
    EXPECT_EQ(third.modulation->Group(1).m_sources[3].m_operation, YModulationSource::kAdd) << "stable over two passes";
}

TEST(YSourceModulationTest, TheGroupSwitchIsSharedByItsCurves)
{
    YModulationSourceRegistry registry = MakeRegistry();
    Modulated m(registry);
    YSourceModulation& mod = *m.modulation;
    mod.m_groupCount = 1;
    mod.Group(0).m_sourceCount = 3;
    for (int32_t s = 0; s < 3; ++s)
        mod.Group(0).m_sources[s].m_sourceIndex = s;
    // The three entries differ on purpose: a curve that is off, a curve that is on, and a switch
    // that is on without a curve.
    mod.Group(0).m_sources[0].EnsureTransformation();
    mod.Group(0).m_sources[1].EnsureTransformation();
    mod.Group(0).m_sources[1].m_transformationEnabled = true;
    mod.Group(0).m_sources[2].m_transformationEnabled = true; // on, but without a curve

    YXMLNode root;
    m.Save(root);
    YXMLNode& r0 = *Element(root)->FindSubItem(YString("R0").Ref());
    EXPECT_NE(r0.FindSubItem(YString("Transformation0").Ref()), nullptr);
    EXPECT_NE(r0.FindSubItem(YString("Transformation1").Ref()), nullptr);
    EXPECT_EQ(r0.FindSubItem(YString("Transformation2").Ref()), nullptr) << "no curve, nothing written";
    // The group's element holds a single switch for its curves. One entry with its curve on is
    // enough to store it as true.
    ASSERT_TRUE(Has(r0, "Enabled"));
    EXPECT_TRUE(r0.GetAttribute().GetBool());

    Modulated loaded(registry);
    loaded.Load(root);
    const YModulationGroup& group = loaded.modulation->Group(0);
    // On loading, the shared switch goes to each entry that has a curve. Entry 0 was saved with
    // its curve off and comes back on, while entry 2 has no curve and comes back off.
    EXPECT_NE(group.m_sources[0].GetTransformation(), nullptr);
    EXPECT_TRUE(group.m_sources[0].m_transformationEnabled);
    EXPECT_NE(group.m_sources[1].GetTransformation(), nullptr);
    EXPECT_TRUE(group.m_sources[1].m_transformationEnabled);
    EXPECT_EQ(group.m_sources[2].GetTransformation(), nullptr);
    EXPECT_FALSE(group.m_sources[2].m_transformationEnabled);
}

TEST(YSourceModulationTest, NamesAndAmountsOfStoredDocuments)
{
    YModulationSourceRegistry registry = MakeRegistry();
    YXMLNode root;
    YXMLNode& element = Document(root);
    Set(element, "Count", YVariant(int32_t{1}));
    // Written in capitals to show that domain names are matched without regard to case; the same
    // holds below for "lfo 1" and "MAX".
    Set(element, "Domain", YVariant(YString("LINEAR FREQUENCY")));
    YXMLNode& r0 = GroupOf(element, 0);
    Set(r0, "Count", YVariant(int32_t{4}));
    // A name the registry does not know ends up at index 0, just as an absent one does, and not at
    // -1.
    Set(r0, "src0", YVariant(YString("No such source")));
    Set(r0, "x0", YVariant(-0.5));
    // src1 absent: "Env 1" is looked up.
    Set(r0, "x1", YVariant(-0.5));
    Set(r0, "src2", YVariant(YString("lfo 1")));
    Set(r0, "op2", YVariant(YString("MAX")));
    // Out of range on purpose; loading holds it to the maximum of 1.
    Set(r0, "x2", YVariant(7.0));
    Set(r0, "src3", YVariant(YString("Random")));
    // An operation that is not known is read as Mul, which is 0.
    Set(r0, "op3", YVariant(YString("Pow")));
    Set(r0, "invert3", YVariant(static_cast<int8_t>(1)));

    Modulated m(registry);
    m.Load(root);
    const YSourceModulation& mod = *m.modulation;
    EXPECT_TRUE(mod.m_frequencyMode);
    const YModulationGroup& group = mod.Group(0);
    // (source, operation, amount, invert) expected of entries 0..3
    struct Row
    {
        int32_t source, operation;
        double amount;
        bool invert;
    };
    // The same stored -0.5 gives two results: entry 0 is bipolar and keeps it, entry 1 starts at 0
    // and is held there. Entry 2 has its source and operation found in another letter case, and
    // entry 3 keeps its inversion although its operation was not known.
    const Row rows[] = {{0, 0, -0.5, false}, {0, 0, 0.0, false}, {2, 3, 1.0, false}, {4, 0, 1.0, true}};
    for (int32_t s = 0; s < 4; ++s)
    {
        EXPECT_EQ(group.m_sources[s].m_sourceIndex, rows[s].source) << s;
        EXPECT_EQ(group.m_sources[s].m_operation, rows[s].operation) << s;
        EXPECT_DOUBLE_EQ(group.m_sources[s].Amount().Value().Get(), rows[s].amount) << s;
        EXPECT_EQ(group.m_sources[s].m_invert, rows[s].invert) << s;
    }
}

TEST(YSourceModulationTest, LoadingFewerGroupsAndEntriesResetsTheRest)
{
    YModulationSourceRegistry registry = MakeRegistry();
    Modulated m(registry);
    YSourceModulation& mod = *m.modulation;
    mod.m_groupCount = 4;
    // Fills the four groups with settings that all differ from the defaults, so anything loading
    // fails to reset is seen.
    for (int32_t g = 0; g < 4; ++g)
    {
        mod.Group(g).m_sourceCount = 4;
        for (YModulationSource& entry : mod.Group(g).m_sources)
        {
            entry.m_sourceIndex = 3;
            entry.m_invert = true;
            entry.m_operation = YModulationSource::kMin;
            entry.Amount().SetBoth(0.5);
            entry.EnsureTransformation();
            entry.m_transformationEnabled = true;
        }
    }
    YXMLNode root;
    YXMLNode& element = Document(root);
    Set(element, "Count", YVariant(int32_t{1}));
    // The stored group has a count but no keys for its entries, so the two entries in use are
    // loaded from defaults.
    Set(GroupOf(element, 0), "Count", YVariant(int32_t{2}));
    m.Load(root);
    // The reference taken before loading is still good, as loading refills the same modulation and
    // does not replace it.
    EXPECT_EQ(mod.m_groupCount, 1);
    EXPECT_EQ(mod.Group(0).m_sourceCount, 2);
    ExpectOutOfUse(mod.Group(0).m_sources[2]);
    ExpectOutOfUse(mod.Group(0).m_sources[3]);
    for (int32_t g = 1; g < 4; ++g)
    {
        // Groups beyond the stored count lose their entry count as well as their entries.
        EXPECT_EQ(mod.Group(g).m_sourceCount, 0);
        for (const YModulationSource& entry : mod.Group(g).m_sources)
            ExpectOutOfUse(entry);
    }
    // The two loaded entries: "Env 1" looked up (index 0), no curve child.
    EXPECT_EQ(mod.Group(0).m_sources[0].m_sourceIndex, 0);
    EXPECT_EQ(mod.Group(0).m_sources[1].GetTransformation(), nullptr);
}

TEST(YSourceModulationTest, CountsOutsideTheFourAreHeldToThem)
{
    YModulationSourceRegistry registry = MakeRegistry();
    // (modulation count, group count, groups in use, entries in use)
    struct Row
    {
        int32_t groups, entries, expectGroups, expectEntries;
    };
    // Counts are held to 0..4 separately for the groups and for the entries of each group: 9
    // groups of 7 give 4 of 4, while 2 groups with -1 entries stay 2 groups, each of them empty.
    const Row rows[] = {{9, 7, 4, 4}, {-3, 2, 0, 0}, {2, -1, 2, 0}, {1000000, 1000000, 4, 4}};
    for (const Row& row : rows)
    {
        YXMLNode root;
        YXMLNode& element = Document(root);
        Set(element, "Count", YVariant(row.groups));
        // Four group elements are written whatever the count says, so the count alone decides how
        // many are in use.
        for (int32_t g = 0; g < 4; ++g)
            Set(GroupOf(element, g), "Count", YVariant(row.entries));
        Modulated m(registry);
        m.Load(root);
        EXPECT_EQ(m.modulation->m_groupCount, row.expectGroups) << row.groups;
        for (int32_t g = 0; g < row.expectGroups; ++g)
            EXPECT_EQ(m.modulation->Group(g).m_sourceCount, row.expectEntries) << row.groups << "/" << g;
        YXMLNode saved;
        m.Save(saved);
        // With no groups in use the modulation is at its defaults and saves no element, so Element
        // would return null here.
        if (row.expectGroups > 0)
        {
            // "R0" to "R3" are the four groups; "R4" would be a fifth.
            EXPECT_EQ(Element(saved)->FindSubItem(YString("R4").Ref()), nullptr) << "never beyond the four";
        }
    }
}

TEST(YSourceModulationTest, OutputTransformationLoadsToTheIdentityWhenEmptyOrOff)
{
    YModulationSourceRegistry registry = MakeRegistry();
    Modulated m(registry);
    YSourceModulation& mod = *m.modulation;

    YXMLNode on;
    Set(Document(on), "TransformationEnabled", YVariant(static_cast<int8_t>(1)));
    // A flat curve at 0.5 is set first, so the identity found after loading cannot be what was
    // there before.
    mod.OutputTransformation().Reset(0.5, 0.5);
    m.Load(on);
    EXPECT_TRUE(mod.m_outputTransformationEnabled);
    ExpectIdentity(mod.OutputTransformation());

    YXMLNode off;
    // Taken after the first load, when the curve is already the identity. The second load changes
    // no point, which leaves the version as the only sign that the curve was set again.
    const int32_t before = mod.OutputTransformation().Version();
    m.Load(off);
    EXPECT_FALSE(mod.m_outputTransformationEnabled);
    ExpectIdentity(mod.OutputTransformation());
    EXPECT_NE(mod.OutputTransformation().Version(), before) << "the change counter moves on even for the identity";
}

TEST(YSourceModulationTest, TheModulationParametersAreNamedAfterTheirParameter)
{
    YModulationSourceRegistry registry = MakeRegistry();
    YParameterDouble drive;
    drive.Init(nullptr, YString("Drive"), YString("drive"), YString());
    YSourceModulation mod(registry, &drive);
    // Renamed after the modulation was built. The names below still begin with "Drive", which
    // shows that the owner's name is taken at construction and does not follow later changes.
    drive.Init(nullptr, YString("Renamed"), YString("drive"), YString());
    // Index 0 is the depth, 1 the drift, and the amounts follow group by group at 2 + 4g + s. For
    // example, "C1" is group 2, entry 0, index 10.
    const char* const names[] = {"Depth", "Analog drift", "A1", "A2", "A3", "A4", "B1", "B2", "B3",
                                 "B4",    "C1",           "C2", "C3", "C4", "D1", "D2", "D3", "D4"};
    // Stops the build if the number of parameters and this list drift apart, before the loop could
    // read past the end of the names.
    static_assert(sizeof(names) / sizeof(names[0]) == YSourceModulation::kHostParameters);
    for (int32_t i = 0; i < YSourceModulation::kHostParameters; ++i)
    {
        YString expected("Drive mod  - ");
        expected.Append(YString(names[i]));
        YParameterDouble& parameter = mod.GetHostParameter(i);
        EXPECT_EQ(parameter.GetName(false), expected) << i;
        // A fresh modulation: depth 0, drift 0, every amount 1.
        EXPECT_DOUBLE_EQ(parameter.Value().Get(), i == 0 || i == 1 ? 0.0 : 1.0) << i;
        // The first amount of each group is bipolar; the others hold -1 to 0.
        if (i >= 2)
        {
            // Comes after the check of the default, since it overwrites the value. Setting -1
            // tells the two ranges apart: a bipolar amount keeps it, the others are held at 0.
            parameter.SetBoth(-1.0);
            EXPECT_DOUBLE_EQ(parameter.Value().Get(), (i - 2) % 4 == 0 ? -1.0 : 0.0) << i;
        }
    }
    EXPECT_EQ(mod.GetHostParameter(0).GetShortName(), YString("Depth"));
    EXPECT_EQ(mod.GetHostParameter(1).GetShortName(), YString("Analog"));
    EXPECT_DOUBLE_EQ(mod.Depth().Value().GetInc(), 0.0005);
    EXPECT_DOUBLE_EQ(mod.Depth().Value().GetMaxInc(), 0.005);
    EXPECT_DOUBLE_EQ(mod.AnalogDrift().Value().GetInc(), 0.00025);
    // The origin is a position within the range, not a value. Zero lies halfway along a range of
    // -1 to 1, giving 0.5, and at the very start of a range that begins at 0.
    EXPECT_DOUBLE_EQ(mod.Depth().Value().GetOrigin(), 0.5);
    EXPECT_DOUBLE_EQ(mod.Group(2).m_sources[0].Amount().Value().GetOrigin(), 0.5);
    EXPECT_DOUBLE_EQ(mod.Group(2).m_sources[1].Amount().Value().GetOrigin(), 0.0);
}

TEST(YSourceModulationTest, TheDepthTellsThePercentageAndWhatTheParameterReaches)
{
    YModulationSourceRegistry registry = MakeRegistry();
    YParameterDouble gain;
    // A range of 40 dB makes the reached value easy to follow: a position y shows as -20 + 40y dB.
    gain.Value().SetMinMax(-20.0, 20.0);
    gain.Value().SetFormat(YString("{0.1} dB"));
    gain.Init(nullptr, YString("Gain"), YString("gain"), YString());
    YSourceModulation mod(registry, &gain);
    struct Row
    {
        double owner, depth;
        bool wrap;
        const char* text;
    };
    // depth d = 2x - 1 of the depth's position x; the parameter reaches its position + d, wrapped
    // round when the modulation is circular, else held to 0..1.
    const Row rows[] = {
        {0.5, 0.75, false, "50.00% , max 20.0 dB"},  {0.5, 0.6, false, "20.00% , max 8.0 dB"},
        {0.25, 0.25, false, "-50.00% , max -20.0 dB"}, {0.75, 0.75, true, "50.00% , max -10.0 dB"},
        {0.5, 0.5, false, "0.00% , max 0.0 dB"},
    };
    for (const Row& row : rows)
    {
        // The text depends on the owner's current position and on the wrap, so both are set before
        // formatting. With the owner at 0.75 and a depth position of 0.75, d is 0.5 and the sum
        // 1.25; wrapped to 0.25 that is -10 dB. Without the wrap, 0.25 - 0.5 is held at 0 and
        // shows -20 dB.
        gain.SetNormalized(row.owner);
        mod.m_wrap = row.wrap;
        EXPECT_EQ(mod.Depth().FormatNormalized(row.depth), YString(row.text)) << row.text;
    }
    // GetDisplayText takes no position, so the depth itself must be moved to the one the first row
    // passed in.
    mod.Depth().SetNormalized(0.75);
    gain.SetNormalized(0.5);
    mod.m_wrap = false;
    EXPECT_EQ(mod.Depth().GetDisplayText(), YString("50.00% , max 20.0 dB"));
    // Typing reads the first number as the percentage.
    EXPECT_DOUBLE_EQ(mod.Depth().ParseNormalized(YString("50")), 0.75);
    // The text the parameter shows can be typed back: -20% gives d = -0.2 and the position (1 -
    // 0.2) / 2 = 0.4, and the dB figure behind it has no effect.
    EXPECT_DOUBLE_EQ(mod.Depth().ParseNormalized(YString("-20.00% , max 4.0 dB")), 0.4);
    // 400% would be the position 2.5, so it is held to the end of the range.
    EXPECT_DOUBLE_EQ(mod.Depth().ParseNormalized(YString("400")), 1.0);
}

TEST(YSourceModulationTest, OlderNoteSourceNamesFindTheirSource)
{
    // Uses its own list, because the case needs a source that is itself called "Note" beside the
    // ones older names point to.
    YModulationSourceRegistry registry;
    for (const char* name : {"Env 1", "Velocity", "Key", "Note"})
        registry.AddSource(YString(name));
    struct Row
    {
        const char* name;
        int32_t index;
    };
    // A name is found as it stands or with a leading "Note " taken off, in any letter case: "NOTE
    // key" leads to "Key", and "Note Note" to "Note". The space belongs to the prefix, so "Notes"
    // and "Noteenv 1" find nothing, and neither does "Note " with nothing behind it. A remainder
    // that names no source, such as "pitch", gives -1.
    const Row rows[] = {
        {"velocity", 1},      {"Note velocity", 1}, {"note Velocity", 1}, {"NOTE key", 2}, {"Note", 3},
        {"Note ", -1},        {"Notes", -1},        {"Note pitch", -1},   {"Note Note", 3}, {"Env 1", 0},
        {"Note Env 1", 0},    {"Noteenv 1", -1},
    };
    for (const Row& row : rows)
    {
        // The temporary string lives until the end of the full expression, so the reference taken
        // from it is good for the duration of the call.
        EXPECT_EQ(registry.FindSource(YString(row.name).Ref()), row.index) << row.name;
        // The same lookup with a string made by FromLiteral, so the result must not depend on how
        // the string was built.
        EXPECT_EQ(registry.FindSource(YString::FromLiteral(row.name).Ref()), row.index) << row.name;
    }
}
