/*
 * Drives one table of values and typed texts through AcceptsDisplayText, ParseDisplayText and
 * GetDisplayText and compares the resulting texts. Each row supplies its value through a function
 * that is called again before every text, so most texts meet a value at its starting position.
 * Values built for a row belong to the fixture until the test ends, while the macro controls'
 * values belong to the product inside the host. The expected text is what the value shows
 * afterwards, so the table also fixes units, number of decimals and limits.
 */
#include "tests/modules/product/detail/YProductHost.h"

#include "foundation/text/YHashedName.h"
#include "modules/compressor/YCompressorRatioValue.h"
#include "modulation/links/YLinkRangeParameter.h"
#include "modulation/values/YValueFrequencyLog.h"
#include "parameters/values/YValueBool.h"
#include "parameters/values/YValueChoice.h"
#include "parameters/values/YValueDouble.h"
#include "parameters/values/YValueFloatPercents.h"
#include "parameters/values/YValueFrequency.h"
#include "parameters/values/YValueFrequencyMaxText.h"
#include "parameters/values/YValueGainSqrt.h"
#include "parameters/values/YValueInt.h"
#include "parameters/values/YValuePercents.h"
#include "parameters/values/YValueRatio.h"
#include "parameters/values/YValueTimeMs.h"
#include "platform/text/YUtf8.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a user types into a knob's or a field's text box, over every kind of value the editor
// edits, the product's macro controls among them: the text the value shows, a number with its
// unit, a number alone, a comma as the decimal point and garbage. A value accepts (the dialog's
// check, `AcceptsDisplayText`) exactly what it reads (`ParseDisplayText`), and a text it refuses
// leaves it as it was.

namespace
{

// The shown text is the value's own way of writing the result and often differs from the typed
// one: "250" becomes "250 ms", and "inf" in a range up to 10 becomes "10.0000".
struct Typed
{
    const char* text;
    /// The value's text after typing; null: refused, the value keeps its text.
    const char* shown;
};

// The kind only labels failures through the trace. The value is a function rather than a
// reference, so that a row can build or reset its value for each text.
struct Row
{
    const char* kind;
    /// The value typed into, standing at its start.
    std::function<YValue&()> value;
    std::vector<Typed> typed;
};

class CustomPluginTypedTextsTest : public testing::Test
{
public:
    // Builds a V, hands it to the fixture and returns a reference to it. The reference stays valid
    // when more values are added, because a growing vector moves the pointers and not the objects.
    // V has to derive from YValue.
    template <class V, class... A> V& Make(A&&... arguments)
    {
        auto value = std::make_unique<V>(std::forward<A>(arguments)...);
        V& made = *value;
        m_owned.push_back(std::move(value));
        return made;
    }
    /// Macro control i of the product, set to the normalised position x.
    YValue& Macro(int32_t i, double x)
    {
        // This is the control's real value inside the product, the same object on each call.
        // Setting the position again is what brings it back to its start after an earlier text.
        YValueDouble& value = host.Macro(i).Value().Value();
        value.SetNormalized(x);
        return value;
    }

    YProductHost host;

private:
    // Values of different types are kept and deleted through their base class, which therefore
    // needs a virtual destructor.
    std::vector<std::unique_ptr<YValue>> m_owned;
};

// Handed over as a pointer together with the count 3, so the count in the "choice" row has to
// change whenever an entry is added or removed here.
const char* const kChoices[] = {"Low", "Mid", "High"};

} // namespace

TEST_F(CustomPluginTypedTextsTest, EveryValueAcceptsExactlyWhatItReads)
{
    // Range and format come from attributes here instead of constructor arguments. The format
    // "{0.1} dB" shows one decimal, so -3.5 reads "-3.5 dB". The row's function refers to this
    // node, so the node must outlive the table.
    YXMLNode formatted;
    formatted.SetAttribute(YHashedName::FromLiteral("min"), YVariant(-20.0));
    formatted.SetAttribute(YHashedName::FromLiteral("max"), YVariant(20.0));
    formatted.SetAttribute(YHashedName::FromLiteral("format"), YVariant(YString("{0.1} dB")));
    // A null pointer with an explicit type, so the constructor's target argument is an int32_t
    // pointer without a target. The range then has no unit to borrow and shows percent.
    const int32_t* const noTarget = nullptr;
    YLinkRangeParameter range(YString("range"), 0.5, noTarget);
    // Refusing and limiting are different outcomes. "nan" is refused where it is tried, while an
    // infinite or too large number is read and held at the range's end, as "-inf" becomes "-24.00
    // dB" for "Output". Integers refuse nothing listed here: "abc" reads as 0 and counts as
    // accepted, and "-5" is raised to 0. A bare number takes the unit the value shows, so "250"
    // means milliseconds, although the time value's range of 0 to 5 is in seconds.
    const std::vector<Row> rows = {
        {"plain number", [&]() -> YValue& { return Make<YValueDouble>(YValueReference<double>(1.0), 0.0, 10.0); },
         {{"2.5 dB", nullptr}, {"2.5", "2.5000"}, {"2,5", "2.5000"}, {"abc", nullptr}, {"nan", nullptr}, {"inf", "10.0000"}}},
        {"number by a format", [&]() -> YValue& { return Make<YValueDouble>(formatted); },
         {{"-3.5 dB", "-3.5 dB"}, {"-3.5", "-3.5 dB"}, {"-3,5 dB", "-3.5 dB"}, {"loud", nullptr}, {"nan dB", nullptr}}},
        {"frequency", [&]() -> YValue& { return Make<YValueFrequency>(YValueReference<double>(1000.0), 20.0, 20000.0); },
         {{"2.5 kHz", "2500 Hz"}, {"440", "440.0 Hz"}, {"2,5 kHz", "2500 Hz"}, {"12 kHz", "12.0 kHz"}, {"bright", nullptr}, {"nan", nullptr}}},
        {"time", [&]() -> YValue& { return Make<YValueTimeMs>(YValueReference<double>(0.1), 0.0, 5.0); },
         {{"250 ms", "250 ms"}, {"250", "250 ms"}, {"1,5 s", "1500 ms"}, {"fast", nullptr}, {"nan ms", nullptr}}},
        {"percent", [&]() -> YValue& { return Make<YValuePercents>(YValueReference<double>(0.5), 0.0, 1.0); },
         {{"40%", "40.0%"}, {"40", "40.0%"}, {"40,5 %", "40.5%"}, {"half", nullptr}}},
        {"float percent", [&]() -> YValue& { return Make<YValueFloatPercents>(YValueReference<float>(0.5f), 0.0f, 1.0f); },
         {{"40%", "40.0%"}, {"40", "40.0%"}, {"40,5 %", "40.5%"}, {"half", nullptr}}},
        {"gain", [&]() -> YValue& { return Make<YValueGainSqrt>(YValueReference<double>(1.0), 0.0, 2.0); },
         {{"-6 dB", "-6.00 dB"}, {"-6", "-6.00 dB"}, {"-6,5 dB", "-6.50 dB"}, {"-6 dB x", nullptr}, {"nan", nullptr}}},
        {"ratio", [&]() -> YValue& { return Make<YValueRatio>(YValueReference<double>(2.0), 0.0, 20.0); },
         {{"4.00 : 1", "4.00 : 1"}, {"4", "4.00 : 1"}, {"1 : 1,5", "1 : 1.50"}, {"strong", nullptr}, {"1 : nan", nullptr}}},
        {"compressor ratio",
         [&]() -> YValue& { return Make<YCompressorRatioValue>(YValueReference<double>(2.0), 1.0, 100.0); },
         {{"4:1", "4.00 : 1"}, {"4", "4.00 : 1"}, {"2,5 : 1", "2.50 : 1"}, {"infinity", "Infinity"}, {"x : 1", nullptr}}},
        {"frequency with an end text",
         [&]() -> YValue& {
             // The concrete type is needed to set the end text before the value is returned as a
             // plain YValue. The text is matched without regard to case but has to be complete:
             // "off" is read as "Off", and "Of" is refused.
             auto& v = Make<YValueFrequencyMaxText>(YValueReference<double>(1000.0), 20.0, 20000.0);
             v.SetEndText(YString("Off"));
             return v;
         },
         {{"2 kHz", "2000 Hz"}, {"off", "Off"}, {"2,5 kHz", "2500 Hz"}, {"Of", nullptr}}},
        {"logarithmic frequency",
         [&]() -> YValue& { return Make<YValueFrequencyLog>(YValueReference<double>(0.0), -2.0, 2.0); },
         {{"2 Hz", "2.000 Hz"}, {"2", "2.000 Hz"}, {"0,5 Hz", "0.5000 Hz"}, {"slow", nullptr}}},
        {"link range without a target", [&]() -> YValue& { return range.LinkValue(); },
         {{"40%", "40.0%"}, {"40", "40.0%"}, {"40,5 %", "40.5%"}, {"wide", nullptr}}},
        {"integer", [&]() -> YValue& { return Make<YValueInt>(YValueReference<int32_t>(3), 0, 100); },
         {{"12", "12"}, {"-5", "0"}, {"abc", "0"}}},
        {"on/off", [&]() -> YValue& { return Make<YValueBool>(YValueReference<int8_t>(int8_t{0}), int8_t{0}, int8_t{1}); }, {{"1", "1"}}},
        {"choice", [&]() -> YValue& { return Make<YValueChoice>(YValueReference<int32_t>(0), kChoices, 3); },
         {{"High", "High"}, {"mid", "Mid"}, {"2", nullptr}, {"Top", nullptr}}},
        // The product: "Output" and the compressor's "Gain" show their targets' decibels, "Mojo"
        // and "Squash" percent, "Style" its bank names.
        {"Output", [&]() -> YValue& { return Macro(13, 0.5); },
         {{"-3.5 dB", "-3.50 dB"}, {"-3.5", "-3.50 dB"}, {"-3,5 dB", "-3.50 dB"}, {"-3.5 dBx", nullptr}, {"loud", nullptr}, {"nan", nullptr}, {"-inf", "-24.00 dB"}}},
        {"compressor Gain", [&]() -> YValue& { return Macro(7, 0.5); },
         {{"2 dB", "+2.00 dB"}, {"2", "+2.00 dB"}, {"2,5 dB", "+2.50 dB"}, {"hot", nullptr}}},
        {"Mojo", [&]() -> YValue& { return Macro(1, 0.5); },
         {{"40%", "40.0%"}, {"40", "40.0%"}, {"40,5 %", "40.5%"}, {"more", nullptr}, {"nan", nullptr}, {"inf %", "100.0%"}}},
        {"Squash", [&]() -> YValue& { return Macro(8, 0.3); },
         {{"75 %", "75.0%"}, {"75", "75.0%"}, {"12,5%", "12.5%"}, {"%", nullptr}}},
        {"Style", [&]() -> YValue& { return Macro(2, 0.0); },
         {{"German", "German"}, {"american", "American"}, {"50% British, 50% American", "50% British, 50% American"},
          {"zzz", nullptr}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        // The text the value shows at its start reads back to the same.
        YValue& shownAtStart = row.value();
        // The texts are compared and not the numbers, since the display may round and reading it
        // back can then change the number slightly without changing what the user sees.
        const YString start = shownAtStart.GetDisplayText();
        EXPECT_TRUE(shownAtStart.AcceptsDisplayText(start)) << Narrow(start);
        shownAtStart.ParseDisplayText(start);
        EXPECT_EQ(Narrow(shownAtStart.GetDisplayText()), Narrow(start));
        for (const Typed& t : row.typed)
        {
            YValue& value = row.value();
            // Read anew for each text, because the link range row returns one shared object that
            // keeps earlier input: when "wide" is refused, the text to keep is "40.5%" from the
            // entry before and not the starting 50 percent.
            const std::string before = Narrow(value.GetDisplayText());
            // Asked before parsing, so the answer concerns the untouched value, as in a dialog
            // that checks a text before applying it.
            EXPECT_EQ(value.AcceptsDisplayText(YString(t.text)), t.shown != nullptr) << t.text;
            value.ParseDisplayText(YString(t.text));
            // For a refused text the expected result is the text noted before parsing, which shows
            // that ParseDisplayText itself leaves the value alone even when the caller ignores the
            // check.
            EXPECT_EQ(Narrow(value.GetDisplayText()), t.shown != nullptr ? t.shown : before) << t.text;
        }
    }
}
