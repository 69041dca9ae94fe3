/*
 * Checks the enumerated value that a table of names backs, through the forms its index takes: a
 * name, a step, a position on the 0..1 scale and an XML attribute. One test pins the table of
 * types, the next drives every entry of every type through all the forms, and the rest trace
 * single cases with fixed numbers. Values are built from a type found by tag, and storing goes
 * through a node in memory, where `kSave` writes and a mode of 0 reads.
 */
#include "gui/description/YValueEnum.h"

#include "foundation/containers/YVariant.h"
#include "gui/captions/YValueCaptions.h"
#include "gui/description/YGuiNames.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>

namespace
{

// The tag has to be a known one, because the returned reference is made from the pointer that the
// lookup gives.
const YValueEnumType& Type(const char* tag)
{
    const YValueEnumType* type = YValueEnum::FindType(YString(tag));
    EXPECT_NE(type, nullptr) << tag;
    return *type;
}

std::string Cased(const char* name, int (*change)(int))
{
    std::string text = name;
    // The cast to unsigned char comes first because `toupper` and `tolower` are undefined for
    // negative values other than EOF, which a plain char above 127 can become.
    for (char& c : text)
        c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return text;
}

YString StoredText(YValueEnum& value)
{
    YXMLNode node;
    value.Store(YStoreContext{YStoreContext::kSave, &node});
    return node.GetAttributeString(YXMLAttributeKey::FromLiteral("value"), YString("<none>"));
}

} // namespace

TEST(YValueEnumTest, TheFourteenTypesAndTheirTables)
{
    // Rows stand in the order of `kTypes`, since the loop pairs them by position; a type added or
    // moved there needs the same change here.
    const struct
    {
        const char* tag;
        int32_t count;
        int32_t defaultIndex;
        const char* defaultName;
    } expected[] = {
        {"stdicon", 138, 0, "left"},          {"stdbitmap", 5, 0, "yes"},
        {"stdcursor", 16, 0, "arrow"},        {"stdfont", 8, 0, "normal"},
        {"stdcolor", 5, 1, "shape"},          {"horizontalobjectlayout", 3, 1, "Center"},
        {"verticalobjectlayout", 3, 1, "Center"}, {"language", 142, 31, "English"},
        {"country", 241, 0, "Default"},       {"threadpriority", 7, 3, "Normal"},
        {"controltype", 25, 2, "window"},     {"captiontype", 4, 0, "none"},
        {"modalvalue", 5, 0, "none"},         {"checkboxstate", 3, 0, "off"},
    };
    // This has to stop the test on a mismatch, because the loop below indexes `expected` by the
    // type count.
    ASSERT_EQ(std::size(expected), size_t(YValueEnum::kTypeCount));
    for (int32_t t = 0; t < YValueEnum::kTypeCount; ++t)
    {
        const YValueEnumType& type = YValueEnum::kTypes[t];
        EXPECT_STREQ(type.tag, expected[t].tag);
        EXPECT_EQ(type.table().Count(), expected[t].count) << type.tag;
        EXPECT_EQ(type.defaultIndex, expected[t].defaultIndex) << type.tag;
        EXPECT_STREQ(type.table().Name(type.defaultIndex), expected[t].defaultName) << type.tag;
        // Comparing addresses shows that an upper-case tag finds this very entry of `kTypes` and
        // not merely an equal one.
        EXPECT_EQ(YValueEnum::FindType(YString(Cased(type.tag, ::toupper).c_str())), &type);
    }
    // One letter more than a real tag, so a lookup that accepted a matching prefix would fail
    // here.
    EXPECT_EQ(YValueEnum::FindType(YString("stdicons")), nullptr);
}

// Every type: names in any case, stepping, the 0..1 scale both ways and the stored form.
TEST(YValueEnumTest, EveryTypeParsesStepsMapsAndStoresByName)
{
    for (const YValueEnumType& type : YValueEnum::kTypes)
    {
        const YNameTable& table = type.table();
        const int32_t n = table.Count(), d = type.defaultIndex;
        YValueEnum value(type);
        // A new value starts at index 0, not at its type's default. It therefore counts as default
        // only where that default is 0: true for "stdfont", false for "language" with its 31.
        EXPECT_EQ(value.Get(), 0) << type.tag;
        EXPECT_EQ(value.GetDefault(), d) << type.tag;
        EXPECT_EQ(value.GetChanged(), 1) << type.tag;
        EXPECT_EQ(value.GetStepCount(), n) << type.tag;
        EXPECT_EQ(value.IsDefault(), d == 0) << type.tag;
        EXPECT_EQ(value.GetName(), YString("value"));

        for (int32_t i = 0; i < n; ++i)
        {
            const char* name = table.Name(i);
            // Tables may hold entries without a name, as "stdcursor" does at 14 and 15; no
            // std::string can be made from a null pointer.
            if (name == nullptr)
                continue;
            // Each spelling has to lead back to its own index, so two names in one table may not
            // differ by case alone.
            for (const std::string& text : {std::string(name), Cased(name, ::tolower), Cased(name, ::toupper)})
            {
                // Moves away from i first, so that the parse itself has to bring the value there;
                // index 0 is approached from the last entry, the others from 0.
                value.SelectStep(i == 0 ? n - 1 : 0);
                EXPECT_TRUE(value.ParseDisplayText(YString(text.c_str()))) << type.tag << " " << text;
                EXPECT_EQ(value.Get(), i) << type.tag << " " << text;
                // Despite its name this gives the plain index, not a place on the 0..1 scale:
                // "bold" in "stdfont" gives 1.0, not 1/7.
                EXPECT_EQ(value.ParseNormalized(YString(text.c_str())), double(i)) << type.tag << " " << text;
            }
            EXPECT_EQ(value.GetDisplayText(), YString(name));
            EXPECT_EQ(value.GetText(), YString(name));
            EXPECT_EQ(value.GetStepText(i), YString(name));
            // The display text refers to the table's literal.
            EXPECT_EQ(value.GetDisplayText().LiteralBytes(), name);

            // Index i sits at i / (N - 1), and that position chooses i again.
            const double x = double(i) / (n - 1);
            EXPECT_DOUBLE_EQ(value.GetNormalized(), x) << type.tag << " " << i;
            EXPECT_DOUBLE_EQ(value.GetNormalizedQuantized(), x);
            // Leaves i again, since the setter is expected to report true for a move.
            value.SelectStep(i == 0 ? 1 : 0);
            EXPECT_TRUE(value.SetNormalized(x)) << type.tag << " " << i;
            EXPECT_EQ(value.Get(), i) << type.tag << " " << i;
            EXPECT_EQ(value.FormatNormalized(x), YString(name)) << type.tag << " " << i;

            // Stored by name, and read back by name.
            if (i != d)
            {
                // Only entries other than the default are checked here, because a value at its
                // default writes no attribute.
                EXPECT_EQ(StoredText(value), YString(name)) << type.tag;
                YXMLNode node;
                value.Store(YStoreContext{YStoreContext::kSave, &node});
                YValueEnum loaded(type);
                loaded.Store(YStoreContext{0, &node});
                EXPECT_EQ(loaded.Get(), i) << type.tag << " " << name;
            }
        }

        // Unknown and empty names give the default.
        value.SelectStep(n - 1);
        value.ParseDisplayText(YString("no such name"));
        EXPECT_EQ(value.Get(), d) << type.tag;
        // The unknown name has just put the value at its default, so it has to be moved off again
        // or the empty text would prove nothing.
        value.SelectStep(n - 1);
        value.SetText(YString());
        EXPECT_EQ(value.Get(), d) << type.tag;
        EXPECT_EQ(value.ParseNormalized(YString("x")), double(d));

        // The ends of the scale and of the steps.
        EXPECT_TRUE(value.SetNormalized(1.0) || d == n - 1);
        EXPECT_EQ(value.Get(), n - 1) << type.tag;
        value.SetNormalized(0.0);
        EXPECT_EQ(value.Get(), 0) << type.tag;
        // A step that is stopped at an end leaves the index alone and returns false, which lets a
        // caller tell a move from none.
        EXPECT_FALSE(value.Step(-1, 0)) << type.tag;
        EXPECT_EQ(value.Get(), 0);
        EXPECT_TRUE(value.Step(1, 3)) << type.tag;
        EXPECT_EQ(value.Get(), 1);
        // From index 1 this overshoots the table by far; the index is held at n - 1 and does not
        // wrap round.
        value.Step(n + 5, 0);
        EXPECT_EQ(value.Get(), n - 1) << type.tag;
        EXPECT_FALSE(value.Step(1, 0));
        EXPECT_FALSE(value.StepFine(2));

        // At the default nothing is stored; a document without the attribute resets.
        value.Reset();
        EXPECT_EQ(value.Get(), d);
        EXPECT_EQ(StoredText(value), YString("<none>")) << type.tag;
        // Starts off the default, so that reading the empty node visibly resets the value instead
        // of leaving it as it was.
        value.SelectStep(d == 0 ? 1 : 0);
        YXMLNode empty;
        value.Store(YStoreContext{0, &empty});
        EXPECT_EQ(value.Get(), d) << type.tag;
    }
}

TEST(YValueEnumTest, ALanguageWithoutDefaultOrValueStartsAtDefault)
{
    YValueEnum language(Type("language"));
    YXMLNode element;
    language.LoadDescription(element);
    // With neither attribute in the description the index stays at 0, the entry named "Default",
    // while the type's default is 31, "English". The two differ, so the value is saved although
    // nobody changed it.
    EXPECT_EQ(language.Get(), 0);
    EXPECT_EQ(language.GetDefault(), 31);
    EXPECT_FALSE(language.IsDefault());
    EXPECT_EQ(StoredText(language), YString("Default"));
    EXPECT_TRUE(language.Reset());
    EXPECT_EQ(language.GetDisplayText(), YString("English"));
}

TEST(YValueEnumTest, TheDescriptionGivesTheNameTheDefaultAndTheValue)
{
    {
        YValueEnum font(Type("stdfont"));
        YXMLNode element;
        element.SetAttribute(YXMLAttributeKey::FromLiteral("id"), YVariant(YString("titlefont")));
        element.SetAttribute(YXMLAttributeKey::FromLiteral("value"), YVariant(YString("LARGE2")));
        font.LoadDescription(element);
        EXPECT_EQ(font.GetName(), YString("titlefont"));
        EXPECT_EQ(font.Get(), 5);
        // "value" alone makes the default too, so nothing is saved until the value changes.
        EXPECT_EQ(font.GetDefault(), 5);
        YXMLNode saved;
        font.Store(YStoreContext{YStoreContext::kSave, &saved});
        EXPECT_EQ(saved.GetAttributeCount(), 0);
        // From 5 to 6, away from the default, so the second save writes the attribute, under the
        // id "titlefont".
        font.Step(1, 0);
        font.Store(YStoreContext{YStoreContext::kSave, &saved});
        EXPECT_EQ(saved.GetAttributeString(YXMLAttributeKey::FromLiteral("titlefont"), YString()), YString("large3"));
    }
    {
        YValueEnum type(Type("controltype"));
        YXMLNode element;
        element.SetAttribute(YXMLAttributeKey::FromLiteral("default"), YVariant(YString("nothing")));
        element.SetAttribute(YXMLAttributeKey::FromLiteral("value"), YVariant(YString("knob")));
        type.LoadDescription(element);
        // An unknown "default" falls back to the type's own, 2, and does not disturb "value",
        // which is read separately as 14.
        EXPECT_EQ(type.GetDefault(), 2);
        EXPECT_EQ(type.Get(), 14);
    }
    {
        YValueEnum type(Type("captiontype"));
        YXMLNode element;
        element.SetAttribute(YXMLAttributeKey::FromLiteral("default"), YVariant(YString("")));
        type.LoadDescription(element);
        EXPECT_EQ(type.GetDefault(), 0);
        EXPECT_EQ(type.Get(), 0);
    }
}

TEST(YValueEnumTest, HalfwayPositionsAndFineSteps)
{
    YValueEnum caption(Type("captiontype"));
    // Four entries put 0.5 at 0.5 x 3 = 1.5, exactly between two of them; this fixes which one is
    // taken. With three entries, as below, 0.5 x 2 = 1 is exact.
    caption.SetNormalized(0.5);
    EXPECT_EQ(caption.GetDisplayText(), YString("normal"));
    YValueEnum horizontal(Type("horizontalobjectlayout"));
    horizontal.SetNormalized(0.5);
    EXPECT_EQ(horizontal.Get(), 1);
    EXPECT_DOUBLE_EQ(horizontal.GetNormalized(), 0.5);

    YValueEnum check(Type("checkboxstate"));
    check.ParseDisplayText(YString("on"));
    // Asks for five steps with one left: the index stops at the last entry and the call still
    // returns true, because it moved. The next step cannot move and returns false.
    EXPECT_TRUE(check.Step(5, 0));
    EXPECT_EQ(check.GetDisplayText(), YString("grayed"));
    EXPECT_FALSE(check.Step(1, 0));
    EXPECT_EQ(check.GetDisplayText(), YString("grayed"));

    YValueEnum icon(Type("stdicon"));
    icon.SelectStep(20);
    // Fine steps move by less than the amount given: -9 goes back two entries, 3 goes on by one,
    // and 0 does nothing.
    EXPECT_TRUE(icon.StepFine(-9));
    EXPECT_EQ(icon.Get(), 18);
    EXPECT_TRUE(icon.StepFine(3));
    EXPECT_EQ(icon.Get(), 19);
    EXPECT_FALSE(icon.StepFine(0));
    EXPECT_DOUBLE_EQ(icon.GetNormalized(), 19.0 / 137.0);

    YValueEnum font(Type("stdfont"));
    EXPECT_EQ(font.ParseNormalized(YString("bold")), 1.0);

    YValueEnum country(Type("country"));
    EXPECT_EQ(country.GetStepCount(), 241);
    EXPECT_EQ(country.GetStepText(240), YString("Zimbabwe"));
    EXPECT_EQ(GetStepCaption(country, 240)->GetText(), YString("Zimbabwe"));
    EXPECT_EQ(GetStepCaption(country, 240)->GetTextAlignment(), 24);
    country.SelectStep(82);
    EXPECT_EQ(GetDisplayCaption(country)->GetText(), YString("Germany"));
}

TEST(YValueEnumTest, TheUnnamedCursorKindsShowNoTextAndStoreAsTheDefault)
{
    YValueEnum cursor(Type("stdcursor"));
    EXPECT_TRUE(cursor.SelectStep(15));
    EXPECT_TRUE(cursor.GetDisplayText().IsEmpty());
    // Unnamed entries can still be reached by position: with 16 entries, index 14 sits at 14/15.
    EXPECT_TRUE(cursor.SetNormalized(14.0 / 15.0));
    EXPECT_EQ(cursor.Get(), 14);
    YXMLNode node;
    cursor.Store(YStoreContext{YStoreContext::kSave, &node});
    YValueEnum loaded(Type("stdcursor"));
    // A start at 3 makes the final 0 meaningful, as a new value would be at 0 anyway. Without a
    // name to store, index 14 does not survive saving and comes back as the default.
    loaded.SelectStep(3);
    loaded.Store(YStoreContext{0, &node});
    EXPECT_EQ(loaded.Get(), 0);
}

TEST(YValueEnumTest, TheThreadPriorityValueReadsNamesAnyCaseAndMapsSevenStepsToTheScale)
{
    const YValueEnumType& type = Type("threadpriority");
    // Builds a value from a description and returns its index and its default; a null argument
    // leaves that attribute out, which differs from giving an empty text.
    const auto load = [&](const char* valueText, const char* defaultText) {
        YValueEnum value(type);
        YXMLNode element;
        if (valueText != nullptr)
            element.SetAttribute(YXMLAttributeKey::FromLiteral("value"), YVariant(YString(valueText)));
        if (defaultText != nullptr)
            element.SetAttribute(YXMLAttributeKey::FromLiteral("default"), YVariant(YString(defaultText)));
        value.LoadDescription(element);
        return std::pair{value.Get(), value.GetDefault()};
    };
    EXPECT_EQ(load("high", nullptr), (std::pair{4, 4})) << "case does not matter";
    EXPECT_EQ(load("Realtime", nullptr), (std::pair{3, 3})) << "an unknown name is Normal";
    EXPECT_EQ(load("Lowest", nullptr), (std::pair{1, 1}));
    EXPECT_EQ(load(nullptr, "Idle"), (std::pair{0, 0}));
    EXPECT_EQ(load(nullptr, nullptr), (std::pair{0, 3})) << "own storage 0, default Normal";

    YValueEnum value(type);
    EXPECT_EQ(value.GetStepCount(), 7);
    const struct
    {
        double x;
        int32_t index;
    } positions[] = {{1.0, 6}, {0.0, 0}, {0.5, 3}};
    for (const auto& p : positions)
    {
        value.SetNormalized(p.x);
        EXPECT_EQ(value.Get(), p.index) << p.x;
        EXPECT_EQ(value.FormatNormalized(p.x), YString(YGuiNames::ThreadPriorities().Name(p.index))) << p.x;
    }
    for (int32_t i = 0; i < 7; ++i)
    {
        value.SelectStep(i);
        // Positions such as 1/6 have no exact double, so this catches a conversion that would lose
        // an index to rounding.
        value.SetNormalized(value.GetNormalized());
        EXPECT_EQ(value.Get(), i) << "every index survives the scale";
    }
    EXPECT_EQ(value.ParseNormalized(YString("Critical")), 6.0) << "the index, not divided by 6";
    EXPECT_TRUE(value.ParseDisplayText(YString("low")));
    EXPECT_EQ(value.GetDisplayText(), YString("Low"));
}
