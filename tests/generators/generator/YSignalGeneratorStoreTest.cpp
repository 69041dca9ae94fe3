/*
 * Saves generators into XML elements held in memory and loads them back, checking which attributes
 * and children are written and what a load makes of missing, odd or damaged ones. Store serves
 * both directions and the context passed to it decides which; the small helpers build that context
 * and read or write single attributes. A load starts from defaults, makes the edited settings
 * active and renders the table, so many tests compare tables without calling Update. The last
 * tests turn to the render itself: how the curves shape the cycle, what a preset carries, and when
 * an update may allocate memory.
 */
#include "generators/generator/YSignalGenerator.h"

#include "foundation/core/YException.h"
#include "foundation/text/YHashedName.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"
#include "tests/detail/YAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kN = YSignalGenerator::kTableSize;

// The context keeps the address of the node, so the node has to outlive it.
YStoreContext Saving(YXMLNode& node)
{
    return YStoreContext{YStoreContext::kSave, &node};
}

// Flags without kSave make Store read from the node instead of writing to it.
YStoreContext Loading(YXMLNode& node)
{
    return YStoreContext{0, &node};
}

bool Has(YXMLNode& node, const char* key)
{
    return node.HasAttribute(YHashedName(YString(key)));
}

// The order of the two calls matters: HasAttribute finds the key, and GetAttribute, which takes no
// key, returns the attribute just found. A missing key fails the test but does not end it.
YVariant& Get(YXMLNode& node, const char* key)
{
    EXPECT_TRUE(node.HasAttribute(YHashedName(YString(key)))) << key;
    return node.GetAttribute();
}

void Set(YXMLNode& node, const char* key, const YVariant& value)
{
    node.SetAttribute(YHashedName(YString(key)), value);
}

// Gives null when there is no such child, which the tests use to show that an element was not
// written.
YXMLNode* Child(YXMLNode& node, const char* name)
{
    return node.FindSubItem(YString(name).Ref());
}

// Cuts each UTF-16 unit down to one char, so only ASCII text comes through unchanged.
std::string Narrow(const YString& text)
{
    const std::u16string units = text.ToStdU16();
    return std::string(units.begin(), units.end());
}

/// The element as text XML, for comparing whole trees.
std::string Text(const YXMLNode& node)
{
    YMemoryStream stream;
    node.WriteXML(stream, false, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetSize()));
}

/// A generator element saved from the generator.
std::unique_ptr<YXMLNode> Saved(YSignalGenerator& generator)
{
    auto node = std::make_unique<YXMLNode>(nullptr, YString("Signal"));
    // Store writes the edited settings, not the active ones, so a test may change EditedBlock and
    // save without calling ApplyPendingSettings.
    generator.Store(Saving(*node));
    return node;
}

int AttributeCount(YXMLNode& node)
{
    return node.GetAttributeCount();
}

} // namespace

TEST(YSignalGeneratorStoreTest, DefaultsLeaveOnlyTheStepPresetMarkAndLoadBackAsDefaults)
{
    YSignalGenerator generator;
    auto node = Saved(generator);
    EXPECT_EQ(AttributeCount(*node), 1);
    EXPECT_EQ(Get(*node, "STEPPRESET").GetInt(), 0);
    EXPECT_EQ(node->GetChildCount(), 0) << Text(*node);

    YSignalGenerator other;
    // None of these values is in the saved element. The load has to put the defaults back, not
    // merely leave alone what the element does not mention.
    other.EditedBlock.Shape = 9.0;
    other.Normalize = false;
    other.EditedBlock.Items[3] = 0.5;
    other.StepItemCount = 3;
    other.Store(Loading(*node));
    EXPECT_EQ(other.EditedBlock.Shape, 5.0);
    EXPECT_TRUE(other.Normalize);
    // The element holds no step items, and the load still gives the -1 of the default pattern
    // rather than the array default 1.
    EXPECT_EQ(other.EditedBlock.Items[3], -1.0);
    EXPECT_EQ(other.StepItemCount, 8);
    EXPECT_EQ(other.ActiveBlock.Shape, 5.0) << "a load makes the edited settings active";
    for (int i : {0, 2048, 4096, 6144})
        EXPECT_EQ(other.Table()[i], generator.Table()[i]) << "the table is rendered: " << i;
}

TEST(YSignalGeneratorStoreTest, OnlyChangedValuesAreWritten)
{
    YSignalGenerator generator;
    generator.EditedBlock.Shape = 3.5;
    generator.StepItemCount = 4;
    generator.EditedBlock.Items[1] = 0.25;
    auto node = Saved(generator);
    EXPECT_FALSE(Has(*node, "Mode"));
    // The mark stands only for untouched steps; once the count or an item differs, the "Step"
    // child takes its place.
    EXPECT_FALSE(Has(*node, "STEPPRESET"));
    EXPECT_DOUBLE_EQ(Get(*node, "value").GetDouble(), 3.5);
    YXMLNode* step = Child(*node, "Step");
    ASSERT_NE(step, nullptr);
    // The three are StepItemCount 4, Item1 0.25 and Item3 -1. Items 0 and 2 equal the array
    // default 1 and are left out.
    EXPECT_EQ(AttributeCount(*step), 3) << Text(*node);
    EXPECT_EQ(Get(*step, "StepItemCount").GetInt(), 4);
    EXPECT_DOUBLE_EQ(Get(*step, "Item1").GetDouble(), 0.25);
    EXPECT_DOUBLE_EQ(Get(*step, "Item3").GetDouble(), -1.0) << "-1 of the pattern differs from the array default 1";
    EXPECT_EQ(Child(*node, "Envelope"), nullptr);
    EXPECT_EQ(Child(*node, "Operations"), nullptr);

    // One harmonic level is one attribute of "Operations".
    YSignalGenerator harmonic;
    // The levels start at the second harmonic, so index 0 is stored under the name "Harmonic2".
    harmonic.EditedBlock.HarmonicLevels[0] = 0.5;
    auto second = Saved(harmonic);
    YXMLNode* operations = Child(*second, "Operations");
    ASSERT_NE(operations, nullptr);
    EXPECT_EQ(AttributeCount(*operations), 1);
    EXPECT_DOUBLE_EQ(Get(*operations, "Harmonic2").GetDouble(), 0.5);
}

TEST(YSignalGeneratorStoreTest, HarmonicsModeWritesItsOwnElementAndNothingOfTheShape)
{
    YSignalGenerator generator;
    generator.Mode = YSignalGenerator::kModeHarmonics;
    // Set only to show that it is lost: in this mode the shape is not written, and the load below
    // finds 5.0 instead of 7.0.
    generator.EditedBlock.Shape = 7.0;
    auto node = Saved(generator);
    EXPECT_EQ(Narrow(Get(*node, "Mode").GetString()), "Harmonics");
    EXPECT_FALSE(Has(*node, "value"));
    EXPECT_EQ(Child(*node, "Step"), nullptr);
    EXPECT_EQ(Child(*node, "Envelope"), nullptr);
    YXMLNode* harmonics = Child(*node, "Harmonics");
    ASSERT_NE(harmonics, nullptr);
    for (const char* key : {"Count", "Harmonicity", "Slope", "Fullness", "FundamentalMinimum", "SampleRatio", "Seed",
                            "SamplePosition", "SampleFilePath"})
        EXPECT_TRUE(Has(*harmonics, key)) << key;
    // Together with the loop above this proves that there is no tenth attribute; a DetectionMode
    // left at its default, for instance, is not written.
    EXPECT_EQ(AttributeCount(*harmonics), 9) << Text(*harmonics);
    EXPECT_EQ(Get(*harmonics, "Count").GetInt(), 32);
    for (const char* name : {"Magnitudes", "Phases"})
    {
        YXMLNode* array = Child(*harmonics, name);
        ASSERT_NE(array, nullptr) << name;
        // One float more than the 32 of the count. The arrays should give 32 * 4 = 128 bytes, and
        // a longer one would show up as 132 instead of being cut to fit.
        float values[33];
        EXPECT_EQ(array->GetValueData(values, sizeof values, true, 1), 128) << name;
    }

    YSignalGenerator loaded;
    loaded.Store(Loading(*node));
    EXPECT_EQ(loaded.Mode, YSignalGenerator::kModeHarmonics);
    EXPECT_EQ(loaded.EditedBlock.Shape, 5.0) << "a harmonics load leaves the shape at its default";
    EXPECT_EQ(loaded.Seed, generator.Seed);
    EXPECT_EQ(loaded.ActiveHarmonics.Magnitudes[0], 1.0f);
    // The default harmonics hold a single partial of magnitude 1, so the cycle is a plain sine
    // with sample i at the angle 2 * pi * i / kN.
    for (int i = 0; i < kN; i += 512)
        EXPECT_NEAR(loaded.Table()[i], std::sin(2.0 * 3.14159265358979 * i / kN), 1e-6) << i;
}

TEST(YSignalGeneratorStoreTest, EverySettingRoundTripsAndRendersTheSameCycle)
{
    YSignalGenerator source;
    // A reference into the generator: what is written through b is what Store saves and
    // ApplyPendingSettings makes active.
    YGeneratorShapeBlock& b = source.EditedBlock;
    b.Shape = 2.25;
    b.Smoothness = 0.0;
    b.EnvelopeDepth = 0.4;
    b.StepDepth = 0.2;
    b.Phase = 0.125;
    b.Skew = -0.3;
    b.FullSkew = 0.2;
    b.Halve = 0.1;
    b.HarmonicLevels[2] = -0.25;
    b.HarmonicPhases[2] = 0.3;
    b.PostEnable = true;
    b.PostScale = 0.8;
    b.PostAdd = 0.05;
    source.Fundamental = 0.9;
    source.Invert = true;
    source.InterpolateShapeChanges = false;
    source.StepItemCount = 5;
    source.StepTypes[2] = 4;
    source.StepBaseLowest = false;
    b.Items[4] = 0.125;
    source.Envelope.InsertPoint(2, YEnvelopePoint(0.5, 0.3));
    source.TransformEnable = true;
    source.Transform.InsertPoint(1, YEnvelopePoint(0.5, 0.7));
    source.AmplitudeTransformEnable = true;
    source.AmplitudeTransform.InsertPoint(1, YEnvelopePoint(0.0, 0.2));
    for (int i = 0; i < kN; ++i)
        source.CustomSample[i] = static_cast<float>(0.9 * std::sin(6.283185307179586 * 3.0 * i / kN));
    // Writing the samples directly does not announce them, so the flag is set by hand; the depth
    // below then mixes them into the cycle.
    source.CustomSamplePresent = true;
    b.CustomSampleDepth = 0.3;
    // The source must be rendered from the edited values, in this order, because its table is the
    // reference for the loaded one at the end.
    source.ApplyPendingSettings();
    source.Update();

    auto first = Saved(source);
    YXMLNode* custom = Child(*first, "CustomSample");
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(Has(*custom, "flac"));

    YSignalGenerator target;
    target.Store(Loading(*first));
    // Saving the loaded generator again and comparing the two trees as text covers all that is
    // written, without naming each setting here.
    auto second = Saved(target);
    // The sample's stream is compared by its samples below: 24-bit samples read back and written
    // again need not give the same bytes.
    Child(*first, "CustomSample")->Value() = YVariant();
    Child(*second, "CustomSample")->Value() = YVariant();
    EXPECT_EQ(Text(*second), Text(*first));
    // A step of 24-bit audio is 1 / 2^23, about 1.2e-7, so rounding stays well inside the
    // tolerance of 1e-6.
    for (int i = 0; i < kN; ++i)
        ASSERT_NEAR(target.CustomSample[i], source.CustomSample[i], 1e-6) << i;
    // The custom sample comes back through 24 bits, so the cycles agree to that precision.
    for (int i = 0; i < kN; ++i)
        ASSERT_NEAR(target.Table()[i], source.Table()[i], 1e-5) << i;
}

TEST(YSignalGeneratorStoreTest, LoadedTextsAndNumbersFollowTheirRules)
{
    // One load rule: prepare fills an empty element, Store loads it into a new generator and check
    // looks at the result. Plain function pointers suffice because the lambdas capture nothing.
    struct Case
    {
        const char* name;
        void (*prepare)(YXMLNode&);
        void (*check)(YSignalGenerator&);
    };
    // Names are matched without regard to case. A mode that is unknown or not a text falls back to
    // 0, an unknown detection mode to 2, and smoothness is held within 0 to 1.
    // ShowHighlightPosition is static, so the last case touches state shared by all generators,
    // and the load itself turns it on again.
    const Case cases[] = {
        {"mode name in other case", [](YXMLNode& n) { Set(n, "Mode", YVariant(YString("harmonics"))); },
         [](YSignalGenerator& g) { EXPECT_EQ(g.Mode, 1); }},
        {"unknown mode name", [](YXMLNode& n) { Set(n, "Mode", YVariant(YString("Sine"))); },
         [](YSignalGenerator& g) { EXPECT_EQ(g.Mode, 0); }},
        {"mode as a number", [](YXMLNode& n) { Set(n, "Mode", YVariant(int32_t{1})); },
         [](YSignalGenerator& g) { EXPECT_EQ(g.Mode, 0); }},
        {"smoothness above 1", [](YXMLNode& n) { Set(n, "Smoothness", YVariant(2.5)); },
         [](YSignalGenerator& g) { EXPECT_EQ(g.EditedBlock.Smoothness, 1.0); }},
        {"smoothness below 0", [](YXMLNode& n) { Set(n, "Smoothness", YVariant(-1.0)); },
         [](YSignalGenerator& g) { EXPECT_EQ(g.EditedBlock.Smoothness, 0.0); }},
        {"step value as a child with a decimal comma",
         [](YXMLNode& n) {
             // A step value may also come as a child element with a "value" attribute instead of
             // an attribute of "Step", and "0,5" reads as 0.5.
             YXMLNode* step = n.GetOrAddSubItem(YString("Step"));
             Set(*step->GetOrAddSubItem(YString("Item2")), "value", YVariant(YString("0,5")));
         },
         [](YSignalGenerator& g) { EXPECT_EQ(g.EditedBlock.Items[2], 0.5); }},
        {"step type with trailing text",
         [](YXMLNode& n) { Set(*n.GetOrAddSubItem(YString("Step")), "Types1", YVariant(YString("3x"))); },
         [](YSignalGenerator& g) { EXPECT_EQ(g.StepTypes[1], 3); }},
        {"detection mode in capitals",
         [](YXMLNode& n) {
             // DetectionMode belongs to the "Harmonics" element, so the case selects that mode as
             // well.
             Set(n, "Mode", YVariant(YString("Harmonics")));
             Set(*n.GetOrAddSubItem(YString("Harmonics")), "DetectionMode", YVariant(YString("QUICK")));
         },
         [](YSignalGenerator& g) { EXPECT_EQ(g.DetectionMode, 0); }},
        {"unknown detection mode",
         [](YXMLNode& n) {
             Set(n, "Mode", YVariant(YString("Harmonics")));
             Set(*n.GetOrAddSubItem(YString("Harmonics")), "DetectionMode", YVariant(YString("Fast")));
         },
         [](YSignalGenerator& g) { EXPECT_EQ(g.DetectionMode, 2); }},
        {"highlight switch missing", [](YXMLNode&) { YSignalGenerator::ShowHighlightPosition = false; },
         [](YSignalGenerator&) { EXPECT_TRUE(YSignalGenerator::ShowHighlightPosition); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new element and a new generator for each case keep one rule's input out of the next.
        YXMLNode node(nullptr, YString("Signal"));
        c.prepare(node);
        YSignalGenerator generator;
        generator.Store(Loading(node));
        c.check(generator);
    }

    YXMLNode broken(nullptr, YString("Signal"));
    // The child "Item0" exists but has no "value", which is an error, while an item that is absent
    // altogether simply takes its default.
    broken.GetOrAddSubItem(YString("Step"))->GetOrAddSubItem(YString("Item0"));
    YSignalGenerator generator;
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    try
    {
        generator.Store(Loading(broken));
        FAIL() << "a step child without its value is refused";
    }
    catch (const YException& e)
    {
        EXPECT_NE(Narrow(e.Message()).find("Could not find required attribute"), std::string::npos);
    }
}

TEST(YSignalGeneratorStoreTest, DamagedCountsAndArraysStayInsideTheTables)
{
    // Counts far outside the arrays: the load reads and writes inside the tables only (the address
    // sanitizer watches).
    YXMLNode node(nullptr, YString("Signal"));
    YXMLNode* step = node.GetOrAddSubItem(YString("Step"));
    // Both numbers are cut to the upper limits: 100000 items become kMaxStepItems, and the type 1
    // << 30 becomes kMaxStepType.
    Set(*step, "StepItemCount", YVariant(int32_t{100000}));
    Set(*step, "Types0", YVariant(int32_t{1 << 30}));
    YSignalGenerator generator;
    generator.Store(Loading(node));
    EXPECT_EQ(generator.StepItemCount, YSignalGenerator::kMaxStepItems);
    EXPECT_EQ(generator.StepTypes[0], YSignalGenerator::kMaxStepType);
    // Loads the same element again with only the count replaced. A negative count is raised to 1,
    // so at least one step remains.
    Set(*step, "StepItemCount", YVariant(int32_t{-7}));
    generator.Store(Loading(node));
    EXPECT_EQ(generator.StepItemCount, 1);

    YXMLNode harmonicsNode(nullptr, YString("Signal"));
    Set(harmonicsNode, "Mode", YVariant(YString("Harmonics")));
    YXMLNode* harmonics = harmonicsNode.GetOrAddSubItem(YString("Harmonics"));
    Set(*harmonics, "Count", YVariant(int32_t{1 << 20}));
    const float one = 0.5f;
    // The array holds one float, 4 bytes, while the count asks for over a million. The count is
    // cut to kHarmonics first, and the entries after the single value become 0.
    harmonics->GetOrAddSubItem(YString("Magnitudes"))->SetValueData(&one, sizeof one, true);
    YSignalGenerator loaded;
    loaded.Store(Loading(harmonicsNode));
    EXPECT_EQ(loaded.Count, YGeneratorHarmonicsBlock::kHarmonics);
    EXPECT_EQ(loaded.EditedHarmonics.Magnitudes[0], 0.5f);
    EXPECT_EQ(loaded.EditedHarmonics.Magnitudes[255], 0.0f) << "what the data lacks reads as 0";

    // Short data fills what it holds and zeroes the rest of the count.
    YXMLNode shortNode(nullptr, YString("Harmonics"));
    Set(shortNode, "Count", YVariant(int32_t{4}));
    const float two[2] = {0.5f, 0.25f};
    shortNode.GetOrAddSubItem(YString("Magnitudes"))->SetValueData(two, sizeof two, true);
    YSignalGenerator partial;
    // Both values are there to be found again or not. With a count of 4 and two floats of data,
    // entries 0 and 1 come from the data, 2 is zeroed although it held 0.7, and 4 lies past the
    // count and keeps 0.6.
    partial.EditedHarmonics.Magnitudes[2] = 0.7f;
    partial.EditedHarmonics.Magnitudes[4] = 0.6f;
    // Called directly on a "Harmonics" element, not through Store, so nothing resets the harmonics
    // to defaults beforehand and the untouched entry can be seen.
    partial.StoreHarmonics(Loading(shortNode));
    EXPECT_EQ(partial.EditedHarmonics.Magnitudes[0], 0.5f);
    EXPECT_EQ(partial.EditedHarmonics.Magnitudes[1], 0.25f);
    EXPECT_EQ(partial.EditedHarmonics.Magnitudes[2], 0.0f);
    EXPECT_EQ(partial.EditedHarmonics.Magnitudes[4], 0.6f) << "beyond the count nothing is touched";
}

TEST(YSignalGeneratorStoreTest, CustomSampleElementsWithoutDataOrWithADamagedStream)
{
    // Present but silent with depth 0: neither a depth nor a value.
    YXMLNode empty(nullptr, YString("Signal"));
    empty.GetOrAddSubItem(YString("CustomSample"));
    YSignalGenerator generator;
    generator.Store(Loading(empty));
    EXPECT_TRUE(generator.CustomSamplePresent);
    EXPECT_EQ(generator.EditedBlock.CustomSampleDepth, 0.0);
    EXPECT_EQ(generator.CustomSample[100], 0.0f);

    // A damaged FLAC stream is refused with the reader's message.
    YXMLNode damaged(nullptr, YString("Signal"));
    YXMLNode* custom = damaged.GetOrAddSubItem(YString("CustomSample"));
    // This attribute tells the load to read the value as a FLAC stream; without it, as in the
    // legacy case below, the value is taken as plain floats.
    Set(*custom, "flac", YVariant(static_cast<int8_t>(1)));
    // Begins with the four-byte FLAC marker, so the failure comes from what follows the marker and
    // not from an unknown format.
    const char bytes[] = "fLaC but nothing that follows is a stream";
    custom->SetValueData(bytes, sizeof bytes, false);
    EXPECT_THROW(generator.Store(Loading(damaged)), YException);

    // A legacy value shorter than a cycle is refused.
    YXMLNode legacy(nullptr, YString("Signal"));
    // 16 floats are 64 bytes, far fewer than the kN floats of a full cycle.
    const float few[16] = {};
    legacy.GetOrAddSubItem(YString("CustomSample"))->SetValueData(few, sizeof few, true);
    EXPECT_THROW(generator.Store(Loading(legacy)), YException);
}

TEST(YSignalGeneratorStoreTest, ALongerEmbeddedSampleLoadsSilentWithTheOtherSettings)
{
    YSignalGenerator source;
    source.EditedBlock.Shape = 3.0;
    source.EditedBlock.Phase = 0.25;
    source.EditedBlock.CustomSampleDepth = 0.4;
    source.CustomSamplePresent = true;
    for (int i = 0; i < kN; ++i)
        source.CustomSample[i] = static_cast<float>(0.5 * std::sin(6.283185307179586 * i / kN));
    const std::unique_ptr<YXMLNode> node = Saved(source);

    // The embedded stream replaced by one of 9,000 frames, longer than a cycle.
    YAudioBuffer longer;
    longer.Create(1, 48000.0, 9000, false);
    for (int i = 0; i < 9000; ++i)
        longer.Channel(0)[i] = static_cast<float>(0.5 * std::sin(6.283185307179586 * i / 9000.0));
    YMemoryStream flac;
    longer.SaveFLAC(flac);
    YXMLNode* custom = Child(*node, "CustomSample");
    ASSERT_NE(custom, nullptr);
    // The mark from the save has to be there, since only the value is replaced below and the new
    // bytes are to be read as FLAC too.
    ASSERT_TRUE(Has(*custom, "flac"));
    custom->SetValueData(flac.GetData(), flac.GetSize(), false);

    YSignalGenerator target;
    // Unlike a damaged stream or a short legacy value, a valid stream that is too long does not
    // stop the load. The sample becomes silent and the other settings, its depth of 0.4 included,
    // are kept.
    ASSERT_NO_THROW(target.Store(Loading(*node)));
    EXPECT_EQ(target.ActiveBlock.Shape, 3.0);
    EXPECT_EQ(target.ActiveBlock.Phase, 0.25);
    EXPECT_EQ(target.ActiveBlock.CustomSampleDepth, 0.4);
    EXPECT_TRUE(target.CustomSamplePresent);
    for (int i = 0; i < kN; ++i)
        ASSERT_EQ(target.CustomSample[i], 0.0f) << i;

    // The cycle is that of the same settings with a silent sample.
    YSignalGenerator silent;
    // The block carries shape, phase and depth but not the samples, which stay unfilled here, so
    // the tables must agree exactly.
    silent.EditedBlock = source.EditedBlock;
    silent.CustomSamplePresent = true;
    silent.ApplyPendingSettings();
    silent.Update();
    for (int i = 0; i < kN; ++i)
        ASSERT_EQ(target.Table()[i], silent.Table()[i]) << i;
}

TEST(YSignalGeneratorStoreTest, CurvesShapeTheCycle)
{
    // The drawn envelope at full depth is the cycle: the default triangle 0, 1, -1, 0.
    YSignalGenerator generator;
    generator.EditedBlock.EnvelopeDepth = 1.0;
    generator.ApplyPendingSettings();
    generator.Update();
    // The pointer is fetched once and read again after each later Update, which relies on the
    // table staying where it is.
    const float* t = generator.Table();
    EXPECT_NEAR(t[0], 0.0f, 1e-6);
    // Halfway up the first slope: the triangle climbs from 0 at sample 0 to 1 at sample 2048.
    EXPECT_NEAR(t[1024], 0.5f, 1e-3);
    EXPECT_NEAR(t[2048], 1.0f, 1e-6);
    EXPECT_NEAR(t[4096], 0.0f, 1e-3);
    EXPECT_NEAR(t[6144], -1.0f, 1e-6);

    // An amplitude curve from (-1, 1) to (1, -1) turns the cycle upside down, as Invert does.
    std::vector<float> upright(t, t + kN);
    generator.AmplitudeTransformEnable = true;
    // Maps a cycle value v to -v, so 0.5 becomes -0.5. The comparison needs the copy in upright,
    // because the next Update overwrites the table behind t.
    generator.AmplitudeTransform.Reset(1.0, -1.0);
    generator.Update();
    for (int i = 0; i < kN; i += 64)
        ASSERT_NEAR(t[i], -upright[static_cast<std::size_t>(i)], 1e-5) << i;

    // A time curve that holds at 0.25 plays the cycle's value there everywhere.
    generator.AmplitudeTransformEnable = false;
    generator.TransformEnable = true;
    // Each position in the cycle now reads the triangle at 0.25, which is its peak of 1.
    generator.Transform.Reset(0.25, 0.25);
    // The flat cycle is compared with the value the curve gives, so no scaling may come between
    // them.
    generator.Normalize = false;
    generator.Update();
    for (int i = 0; i < kN; i += 512)
        ASSERT_NEAR(t[i], 1.0f, 1e-5) << i;
}

TEST(YSignalGeneratorStoreTest, APresetCarriesEverySettingAndAsksForARender)
{
    YSignalGenerator source;
    source.EditedBlock.Shape = 9.25;
    source.EditedBlock.Smoothness = 0.1;
    source.StepItemCount = 5;
    source.ApplyPendingSettings();
    source.Update();
    YXMLNode preset(nullptr, YString("Preset"));
    ASSERT_TRUE(source.SavePreset(preset, YString("Soft"), YString("rounded")));
    EXPECT_EQ(Narrow(Get(preset, "name").GetString()), "Soft");

    YSignalGenerator target;
    // No Update follows, so the equal tables below show that loading a preset also makes its
    // settings active and renders them.
    EXPECT_TRUE(target.LoadPreset(preset));
    EXPECT_EQ(target.StepItemCount, 5);
    for (int i = 0; i < kN; i += 64)
        ASSERT_EQ(target.Table()[i], source.Table()[i]) << i;

    // Cleared by hand, so that the two flags found set afterwards can only come from
    // OnPresetChanged.
    target.RenderPending = false;
    target.ReanalysisPending = false;
    target.OnPresetChanged();
    EXPECT_TRUE(target.RenderPending);
    EXPECT_TRUE(target.ReanalysisPending) << "the harmonics are regenerated from the loaded settings";
}

TEST(YSignalGeneratorStoreTest, AnUpdateAfterTheFirstAllocatesNothing)
{
    // The audio side re-renders when a generator parameter moves.
    YSignalGenerator generator;
    generator.EditedBlock.EnvelopeDepth = 0.5;
    generator.EditedBlock.StepDepth = 0.2;
    generator.TransformEnable = true;
    generator.AmplitudeTransformEnable = true;
    generator.ApplyPendingSettings();
    generator.Update();
    // The first smoothed render makes the smoothing's storage (the audio thread's renders wait
    // for it: TryUpdate below); every later one reuses it.
    generator.ActiveBlock.Smoothness = 0.02;
    generator.Update();
    // Changes the active values once more, so that the first counted update has a different cycle
    // to render.
    generator.ActiveBlock.Smoothness = 0.0;
    generator.ActiveBlock.Shape = 7.5;
    // Created only after the plain and the smoothed render have made their storage; the updates
    // from here on are the ones that must not allocate.
    YAllocationCounter counter;
    generator.Update();
    // Smoothing of every width, direct and through the FFT, and back.
    for (const double smoothness : {0.05, 1.0, 0.5, 0.02})
    {
        generator.ActiveBlock.Smoothness = smoothness;
        generator.Update();
    }
    EXPECT_EQ(counter.Allocations(), 0);
}

// A generator makes the storage of its smoothing only when a render first smooths, off the audio
// thread: until then the audio thread's render leaves the table and the changed flag for the
// owner's timer, whose update renders what a generator with the storage renders.
TEST(YSignalGeneratorStoreTest, ASmoothedShapeIsRenderedOffTheAudioThreadFirst)
{
    constexpr int32_t kN = YSignalGenerator::kTableSize;
    YSignalGenerator generator;
    YSignalGenerator reference;
    // Both generators get the same settings and differ only in the path: the reference renders at
    // once with Update, the other is first asked through TryUpdate.
    for (YSignalGenerator* g : {&generator, &reference})
    {
        g->EditedBlock.StepDepth = 1.0;
        g->EditedBlock.Smoothness = 0.5;
        g->ApplyPendingSettings();
        g->MarkChanged(false);
    }
    reference.Update();
    const std::vector<float> before(generator.Table(), generator.Table() + kN);
    EXPECT_TRUE(generator.AwaitsSmoothingRoom());
    {
        // The inner block ends the counter's life before the Update below, which is the call that
        // may allocate.
        const YAllocationCounter counter;
        EXPECT_FALSE(generator.TryUpdate());
        EXPECT_EQ(counter.Allocations(), 0);
    }
    // The flag has to survive the refused render, or the later update would have no sign that one
    // is still owed.
    EXPECT_NE(generator.GetChangedFlag(), 0);
    EXPECT_EQ(std::memcmp(before.data(), generator.Table(), sizeof(float) * kN), 0);

    generator.Update();
    EXPECT_FALSE(generator.AwaitsSmoothingRoom());
    EXPECT_EQ(generator.GetChangedFlag(), 0);
    // Compared byte by byte: the delayed render must match the direct one exactly, and the next
    // check shows that it really changed the table.
    EXPECT_EQ(std::memcmp(reference.Table(), generator.Table(), sizeof(float) * kN), 0);
    EXPECT_NE(std::memcmp(before.data(), generator.Table(), sizeof(float) * kN), 0);

    // From then on the audio thread's renders smooth, of any width, without allocating.
    generator.ActiveBlock.Smoothness = 0.05;
    // Marks the new smoothness as a change to render, as the set-up above did for the first one.
    generator.MarkChanged(false);
    const YAllocationCounter counter;
    EXPECT_TRUE(generator.TryUpdate());
    EXPECT_EQ(counter.Allocations(), 0);
}
