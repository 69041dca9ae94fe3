/*
 * Builds values from small XML elements through a fully built registry and checks what comes out.
 * Create writes a type and attribute texts into a node and passes it to CreateValue; NumbersOf
 * then reads the result back as doubles, whatever the width of the value. A table covers classes
 * and defaults, and later tests cover attributes, numbers too large for their width, and names the
 * registry does not build. The registry is built once and shared, while each test creates its own
 * values.
 */
#include "gui/description/YGuiTypeRegistry.h"
#include "gui/description/YValueEnum.h"
#include "gui/description/YValueInt16.h"
#include "gui/description/YValueInt64.h"
#include "gui/description/YValueShapePosition.h"
#include "gui/controls/support/YValueStepDouble.h"
#include "modulation/values/YValueFrequencyLog.h"
#include "modulation/values/YValuePitch.h"
#include "modulation/values/YValueVolume.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValueFloat.h"
#include "parameters/values/YValueFrequency.h"
#include "parameters/values/YValueFrequencyLinear.h"
#include "parameters/values/YValueInt.h"
#include "parameters/values/YValuePanorama.h"
#include "parameters/values/YValuePercents.h"
#include "parameters/values/YValueTimeMs.h"
#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{

/// A value element: a "type" and the given attributes as texts, as a description file has them.
struct Element
{
    YXMLNode node{nullptr, YString("value")};
    Element(const char* type, std::vector<std::pair<const char*, const char*>> attributes = {})
    {
        // A null type leaves the attribute out altogether, the case in which CreateValue throws
        // instead of returning null.
        if (type != nullptr)
            node.SetAttribute(YXMLAttributeKey::FromLiteral("type"), YVariant(YString(type)));
        for (const auto& [key, text] : attributes)
            node.SetAttribute(YXMLAttributeKey::FromLiteral(key), YVariant(YString(text)));
    }
};

const YGuiTypeRegistry& Registry()
{
    static YGuiTypeRegistry registry;
    // The comma expression runs Build once, on the first call, because a local static is
    // initialised only once. It must stay below the registry, which has to exist before it is
    // built.
    static const bool built = (registry.Build(), true);
    (void)built;
    return registry;
}

// The element dies when this returns, so the tests work with a value whose source node is gone.
std::unique_ptr<YValue> Create(const char* type, std::vector<std::pair<const char*, const char*>> attributes = {})
{
    Element element(type, std::move(attributes));
    return Registry().CreateValue(element.node);
}

/// Range, default, number, increments and origin of a numeric value of any width.
struct Numbers
{
    // Doubles hold integers exactly only up to 2^53, so the extreme 64-bit numbers are compared
    // through GetText instead.
    double min, max, def, value, inc, maxInc, origin;
};

// The cast doubles as a type test: on a mismatch the output stays untouched and false lets the
// caller try the next width.
template <class V> bool Read(const YValue& value, Numbers& out)
{
    const auto* v = dynamic_cast<const V*>(&value);
    if (v == nullptr)
        return false;
    out = {static_cast<double>(v->GetMin()),     static_cast<double>(v->GetMax()),
           static_cast<double>(v->GetDefault()), static_cast<double>(v->Get()),
           static_cast<double>(v->GetInc()),     static_cast<double>(v->GetMaxInc()),
           v->GetOrigin()};
    return true;
}

Numbers NumbersOf(const YValue& value)
{
    Numbers n{};
    // The chain stops at the first width that fits. A value of no listed kind records a failure
    // and returns zeros, since ADD_FAILURE does not end the test.
    if (Read<YRealValue<double>>(value, n) || Read<YRealValue<float>>(value, n) || Read<YIntegerValue<int32_t>>(value, n) ||
        Read<YIntegerValue<int64_t>>(value, n) || Read<YIntegerValue<int16_t>>(value, n))
        return n;
    ADD_FAILURE() << "not a numeric value";
    return n;
}

std::string Upper(const char* name)
{
    std::string text(name);
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

// NaN serves as a marker for increments that are not checked. It compares unequal even to itself,
// so it has to be detected with std::isnan.
constexpr double kFree = std::numeric_limits<double>::quiet_NaN(); // the constructor's own increments

struct Row
{
    const char* type;
    const std::type_info& cls;
    bool integer;
    Numbers expected;
};

} // namespace

TEST(YGuiValueTypesTest, EveryNumericTypeBuildsItsClassWithItsDefaults)
{
    // The increments are those after loading: the range rule's 0.00025 of the range (at least 1
    // for the integer kinds) and ten times that; "frequency" keeps its class's own.
    const double lg20 = std::log10(20.0), lg20000 = std::log10(20000.0), lg440 = std::log10(440.0);
    // For "int" the range of 1 gives 0.00025, which is raised to 1, with 10 as the large
    // increment. "frequencylog" spans log10(20000) - log10(20) = 3, hence 0.00075 and 0.0075. The
    // default 0 of "frequency" lies below its minimum, so its number starts at 20. Ranges balanced
    // around zero, as for "panorama" and "pitch", have their origin at 0.5.
    const Row rows[] = {
        {"int", typeid(YValueInt), true, {0, 1, 0, 0, 1, 10, 0}},
        {"int32", typeid(YValueInt), true, {0, 1, 0, 0, 1, 10, 0}},
        {"int64", typeid(YValueInt64), true, {0, 1, 0, 0, 1, 10, 0}},
        {"int16", typeid(YValueInt16), true, {0, 1, 0, 0, 1, 10, 0}},
        {"float", typeid(YValueFloat), false, {0, 1, 0, 0, 0.00025, 0.0025, 0}},
        {"double", typeid(YValueDouble), false, {0, 1, 0, 0, 0.00025, 0.0025, 0}},
        {"stepdouble", typeid(YValueStepDouble), false, {0, 1, 0, 0, 0.00025, 0.0025, 0}},
        {"percents", typeid(YValuePercents), false, {0, 1, 0, 0, 0.00025, 0.0025, 0}},
        {"signalgeneratorshape", typeid(YValueShapePosition), false, {0, 15, 5, 5, 15 * 0.00025, 15 * 0.0025, 0}},
        {"frequency", typeid(YValueFrequency), false, {20, 20000, 0, 20, kFree, kFree, 0}},
        {"frequencylog", typeid(YValueFrequencyLog), false, {lg20, lg20000, lg440, lg440, 0.00075, 0.0075, 0}},
        {"frequencylinear", typeid(YValueFrequencyLinear), false, {20, 20000, 1000, 1000, 19980 * 0.00025, 19980 * 0.0025, 0}},
        {"volume", typeid(YValueVolume), false, {0, 1, 1, 1, 0.00025, 0.0025, 0}},
        {"panorama", typeid(YValuePanorama), false, {-1, 1, 0, 0, 0.0005, 0.005, 0.5}},
        {"pitch", typeid(YValuePitch), false, {-12, 12, 0, 0, 24 * 0.00025, 24 * 0.0025, 0.5}},
        {"timems", typeid(YValueTimeMs), false, {0, 1, 1, 1, 0.00025, 0.0025, 0}},
    };
    EXPECT_DOUBLE_EQ(lg20, 1.3010299956639813);
    EXPECT_DOUBLE_EQ(lg20000, 4.301029995663981);
    EXPECT_DOUBLE_EQ(lg440, 2.6434526764861874);
    for (const Row& row : rows)
    {
        // Each type is built from its lower-case and its upper-case spelling, since type names are
        // matched without regard to case.
        for (const std::string& spelling : {std::string(row.type), Upper(row.type)})
        {
            SCOPED_TRACE(spelling);
            std::unique_ptr<YValue> value = Create(spelling.c_str());
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(typeid(*value), row.cls);
            // No "id" was given, so the value goes by this name; the "gain" case further down
            // shows an id taking its place.
            EXPECT_EQ(value->GetName(), YString("value"));
            if (row.integer)
            {
                EXPECT_EQ(value->GetFlags(), 1);
            }
            const Numbers n = NumbersOf(*value);
            EXPECT_NEAR(n.min, row.expected.min, 1e-12);
            EXPECT_NEAR(n.max, row.expected.max, 1e-12);
            EXPECT_NEAR(n.def, row.expected.def, 1e-12);
            EXPECT_NEAR(n.value, row.expected.value, 1e-12);
            if (!std::isnan(row.expected.inc))
            {
                // Looser than the 1e-12 above: 0.00025 has no exact binary form, and rounding it
                // to a float can be off by about 1.5e-11.
                EXPECT_NEAR(n.inc, row.expected.inc, 1e-9);
                EXPECT_NEAR(n.maxInc, row.expected.maxInc, 1e-8);
            }
            EXPECT_EQ(n.origin, row.expected.origin);
        }
    }
}

TEST(YGuiValueTypesTest, EnumeratedTypesBuildTheirNameTableValue)
{
    for (const YValueEnumType& type : YValueEnum::kTypes)
    {
        SCOPED_TRACE(type.tag);
        std::unique_ptr<YValue> value = Create(Upper(type.tag).c_str());
        ASSERT_NE(value, nullptr);
        const auto* e = dynamic_cast<const YValueEnum*>(value.get());
        ASSERT_NE(e, nullptr);
        // Addresses are compared, so the value must refer to the table entry itself. The loop
        // variable has to stay a reference for the same reason.
        EXPECT_EQ(&e->GetType(), &type);
    }
}

TEST(YGuiValueTypesTest, TheElementTurnsTheDefaultsIntoTheValueAsWritten)
{
    std::unique_ptr<YValue> v64 = Create("int64", {{"id", "gain"}, {"min", "-5"}, {"max", "5"}, {"value", "7"}});
    const Numbers n64 = NumbersOf(*v64);
    EXPECT_EQ(v64->GetName(), YString("gain"));
    // The number 7 is clamped into -5 to 5, but the default keeps the 7 as written.
    EXPECT_EQ(n64.value, 5);
    EXPECT_EQ(n64.def, 7);

    // The increments of the element do not survive loading: the range sets them.
    const Numbers small = NumbersOf(*Create("int16", {{"max", "100"}, {"inc", "5"}}));
    // The range of 100 gives 100 * 0.00025 = 0.025, raised to the minimum of 1; the 5 from the
    // element is gone.
    EXPECT_EQ(small.inc, 1);
    EXPECT_EQ(small.maxInc, 10);
    // The created value lives until the end of this statement, which is enough because NumbersOf
    // copies the numbers out. A range of 20000 gives 20000 * 0.00025 = 5.
    const Numbers wide = NumbersOf(*Create("int16", {{"max", "20000"}, {"min", "0"}}));
    EXPECT_EQ(wide.inc, 5);
    EXPECT_EQ(wide.maxInc, 50);

    std::unique_ptr<YValue> step = Create("int", {{"min", "0"}, {"max", "10"}, {"value", "5"}});
    // Nine fine steps down move 5 only to 3, so a fine step is smaller than the increment of 1.
    EXPECT_TRUE(step->StepFine(-9));
    EXPECT_EQ(step->GetText(), YString("3"));

    std::unique_ptr<YValue> four = Create("int64", {{"max", "3"}});
    EXPECT_TRUE(four->SetNormalized(0.5));
    EXPECT_EQ(four->GetText(), YString("2"));
    // The step count is the number of distinct values, both ends included: 0, 1, 2 and 3.
    EXPECT_EQ(four->GetStepCount(), 4);

    std::unique_ptr<YValue> flat = Create("int16", {{"min", "4"}, {"max", "4"}});
    // With equal ends the range is zero and there is nothing to divide by, so the position is
    // defined as 0.
    EXPECT_EQ(flat->GetNormalized(), 0.0);

    std::unique_ptr<YValue> formatted = Create("int16", {{"max", "500"}, {"format", "{0} ms"}});
    EXPECT_EQ(formatted->GetDisplayText(), YString("0 ms"));
    // Reading display text undoes the format: the " ms" around the {0} place is dropped and 120
    // remains.
    EXPECT_TRUE(formatted->ParseDisplayText(YString("120 ms")));
    EXPECT_EQ(formatted->GetText(), YString("120"));
}

TEST(YGuiValueTypesTest, NumbersBeyondAWidthAreHeldAtItsEnds)
{
    // A typed number beyond 16 bits is held at the end of the width, then clamped into the range.
    std::unique_ptr<YValue> unit = Create("int16");
    unit->SetText(YString("70000"));
    EXPECT_EQ(unit->GetText(), YString("1"));
    std::unique_ptr<YValue> wide = Create("int16", {{"max", "30000"}});
    // This range tells holding from wrapping: cut to 16 bits, 70000 would become 4464, which lies
    // inside the range, whereas holding gives 32767 and then 30000.
    wide->SetText(YString("70000"));
    EXPECT_EQ(wide->GetText(), YString("30000"));
    wide->SetText(YString("-70000"));
    EXPECT_EQ(wide->GetText(), YString("0"));
    const Numbers big = NumbersOf(*Create("int16", {{"min", "-99999"}, {"max", "99999"}, {"value", "99999"}}));
    // The range attributes are held at the ends of the width too, so -99999 turns into -32768.
    EXPECT_EQ(big.min, -32768);
    EXPECT_EQ(big.max, 32767);
    EXPECT_EQ(big.value, 32767);

    // 64-bit numbers are read in 64 bits.
    std::unique_ptr<YValue> v64 = Create("int64", {{"min", "-9223372036854775808"}, {"max", "9223372036854775807"}});
    v64->SetText(YString("-123456789012"));
    EXPECT_EQ(v64->GetText(), YString("-123456789012"));
    v64->SetText(YString("99999999999999999999"));
    EXPECT_EQ(v64->GetText(), YString("9223372036854775807"));
    // Already at the maximum, a step up must neither overflow nor change the number, and reports
    // false for no change.
    EXPECT_FALSE(v64->Step(1000, 30));
    EXPECT_FALSE(v64->StepFine(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(v64->GetText(), YString("9223372036854775807"));
    v64->SetText(YString("-99999999999999999999"));
    EXPECT_EQ(v64->GetText(), YString("-9223372036854775808"));
    EXPECT_FALSE(v64->Step(-1000, 30));
    // The full range has 2^64 values, far more than the int32_t result can carry, so the count is
    // held at 2147483647.
    EXPECT_EQ(v64->GetStepCount(), std::numeric_limits<int32_t>::max());
    // The maximum 2^63 - 1 has no exact double; the nearest is 2^63, which no longer fits in 64
    // signed bits. The upper end must still come out exactly.
    EXPECT_TRUE(v64->SetNormalized(1.0));
    EXPECT_EQ(v64->GetText(), YString("9223372036854775807"));
    EXPECT_EQ(v64->GetNormalized(), 1.0);
    const Numbers n = NumbersOf(*v64);
    // The range is about 1.8e19, and 0.00025 of it is about 4.6e15.
    EXPECT_GT(n.inc, 1e15);
    EXPECT_EQ(n.maxInc, 10 * n.inc);

    // Real numbers that are not finite are ignored.
    const Numbers real = NumbersOf(*Create("double", {{"max", "1e999"}, {"value", "nan"}}));
    // "1e999" is too large for a double and "nan" is no number, so the defaults 1 and 0 stay in
    // place.
    EXPECT_EQ(real.max, 1);
    EXPECT_EQ(real.value, 0);
}

TEST(YGuiValueTypesTest, TheRegistryHoldsEveryValueTypeAndFindsNoOther)
{
    const YGuiTypeRegistry& registry = Registry();
    // Both totals are exact and have to be changed along with the set of built-in types.
    EXPECT_EQ(registry.GetValueTypeCount(), 30);
    EXPECT_EQ(registry.GetElementCount(), 42);
    // Two separate factories are registered, though both build the same class.
    EXPECT_NE(registry.FindValueType(YString("int")), registry.FindValueType(YString("int32")));
    EXPECT_EQ(typeid(*Create("INT32")), typeid(*Create("int")));

    EXPECT_EQ(Create("knob"), nullptr);
    EXPECT_EQ(Create(""), nullptr);
    EXPECT_EQ(Create("sparkle"), nullptr);
    try
    {
        Create(nullptr, {{"min", "1"}});
        ADD_FAILURE();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("Could not find required attribute (type)."));
    }

    // A value type is no element; a layout or control tag the build lacks is refused by name.
    YXMLNode doubleTag(nullptr, YString("double"));
    EXPECT_EQ(registry.Find(doubleTag), nullptr);
    YXMLNode unknown(nullptr, YString("sparkle"));
    EXPECT_EQ(registry.Find(unknown), nullptr);
    YXMLNode graphEditor(nullptr, YString("GraphEditor"));
    try
    {
        // Find tells two failures apart: an unknown tag gives null, whereas a known tag that
        // cannot be built throws. The message repeats the tag as spelled in the element.
        registry.Find(graphEditor);
        ADD_FAILURE();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), YString("GUI element type (GraphEditor) is not available."));
    }
}
