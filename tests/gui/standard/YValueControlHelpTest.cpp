/*
 * Builds one control of each kind in a table, reads its help text and compares the whole string
 * with one put together from the table. The usage lines live in arrays of strings, and kinds that
 * share wording share the array or copy single entries from it. Each row pairs a maker function
 * with its expected texts and with the positions of the lines that depend on text entry. The test
 * runs each row twice, with the text entry flag on and off, so the positions must be kept in step
 * with the arrays. The comparison is exact, so a changed word, tag or line order in a control's
 * help needs the same change here.
 */
#include "gui/standard/YKnob.h"
#include "gui/standard/YSwitcher.h"
#include "gui/standard/YTracker.h"
#include "gui/standard/YXYPad.h"
#include "parameters/values/YValueDouble.h"
#include "tests/gui/standard/detail/YStandardWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The usage help the help manual shows for the value controls: the kind's name and description,
// then its lines, the text entry's only when the control offers it.

namespace
{

// The knob, the value button and the vertical slider expect this array whole, and other arrays
// copy entries from it by index. Entry 5 is the text entry line that those three rows name as {5};
// a line inserted before it shifts that position and the copied indices too.
const std::string kDrag[] = {
    "<control>Click and drag using the left mouse button</control> to change the value.",
    "<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> to "
    "select the default value.",
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
    "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
    "precisely.",
    "<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> setups "
    "the maximal one.",
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during dragging.",
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> lets you "
    "edit the value as text. You can use the virtual keyboard or type on your computer keyboard. In some cases this "
    "shows a menu with all possible values instead.",
    "<control>Alt + press then release</control> measures the time between the press and the release and applies it "
    "as time/frequency tap. Usable only for certain values of course."};

const std::string kSliderDescription =
    "Slider is an alternative to knob control, which is used by dragging the handle horizontally. This way it is "
    "quicker to set the value roughly, but fine tuning is needed to get higher accuracy.";

// Copies the first five entries of kDrag, so it must stay below it: strings in one source file are
// initialised in the order they are defined, and a copy taken earlier would read a string not yet
// constructed. The last two entries are written out because their wording differs slightly from
// entries 5 and 6 of kDrag.
const std::string kSlider[] = {
    kDrag[0], kDrag[1], kDrag[2], kDrag[3], kDrag[4],
    "<control>Shift + left mouse button or double-click</control> lets you edit the value as text. You can use the "
    "virtual keyboard or type on your computer keyboard.",
    "<control>Alt + press then release</control> measures the time between the press and the release and applies it "
    "as a time/frequency tap. Usable only for certain values of course."};

// Both limits have a text entry line of their own, at positions 1 and 3, which is why the range
// slider's row lists {1, 3}.
const std::string kRange[] = {
    "<control>Click and drag using the left mouse button</control> to change the bottom limit.",
    "<control>Shift + left mouse button or double-click</control> lets you edit the bottom value as text. You can use "
    "the virtual keyboard or type on your computer keyboard.",
    "<control>Click and drag using the right mouse button</control> to change the top limit.",
    "<control>Shift + right mouse button or double-click</control> lets you edit the top value as text. You can use "
    "the virtual keyboard or type on your computer keyboard.",
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
    "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the bottom limit more "
    "precisely.",
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during dragging.",
    "<control>Home key</control> configures the minimal possible value, conversely <control>End key</control> sets "
    "the maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the top limit.",
    "<control>Alt + press then release</control> measures the time between the press and the release and applies it "
    "as time/frequency tap. Usable only for certain values of course."};

// None of these lines depends on text entry, so the switcher's row has an empty position list and
// expects the same help with the flag on or off.
const std::string kSwitcher[] = {
    "<control>Left mouse button</control> shows a menu with list of all possible values. This function might be "
    "unavailable in certain cases when the number of possible values is too high.",
    kDrag[1],
    "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in the control and "
    "<control>mouse-wheel</control> increase or decrease the value."};

// Appended to four entries of kPad while that array is initialised, so it has to be defined first.
const std::string kHalves = "If the mouse cursor is in the lower/right half of the XY pad, only X value will be "
                            "edited. If it is in the upper/left half, only Y value will be edited.";

// The text entry line is the last of the eight, position 7.
const std::string kPad[] = {
    "<control>Click and drag using the left mouse button</control> to change the values.",
    "<control>Hold Alt and click and drag using the left mouse button</control> to change only one of the values. " +
        kHalves,
    "<control>Hold Ctrl and click and drag using the left mouse button</control>, or use <control>arrow "
    "keys</control> or <control>mouse wheel</control> to modify the values more precisely.",
    "<control>Click using the right mouse button</control> the select the default values.",
    "<control>Hold Alt and click using the right mouse button</control> the select the default value for one of the "
    "coordinates. " +
        kHalves,
    "<control>Home key</control> sets the minimal possible value, conversely <control>end key</control> sets the "
    "maximal one. " +
        kHalves,
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during dragging.",
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> lets you "
    "edit the values as text. You can use the virtual keyboard or type on your computer keyboard. " +
        kHalves};

struct HelpCase
{
    const char* kind;
    // Returns a new control that the caller must delete. Makers of single-value kinds ignore y.
    std::function<YValueControl*(YValue* x, YValue* y)> make;
    const char* name; // null: none
    std::string description;
    std::vector<std::string> lines;
    // Zero-based positions in lines, counted in the full list before anything is left out.
    std::vector<int32_t> textEntryLines;
};

TEST(YValueControlHelpTest, EachKindWritesItsNameDescriptionAndUsageLines)
{
    const HelpCase cases[] = {
        {"knob", [](YValue* x, YValue*) { return new YKnob(nullptr, YString("k"), x, false); }, "Knob",
         "Knob simulates physical knobs used to edit various values.", {std::begin(kDrag), std::end(kDrag)}, {5}},
        {"value button", [](YValue* x, YValue*) { return new YValueButton(nullptr, YString("v"), x, false); },
         "Value button",
         "Value button is an alternative to the knobs and its main advantage is that it is very small. In some cases "
         "the button simply serves as a clickable item and a menu is shown when clicked. However the mouse wheel and "
         "other controls still do work.",
         {std::begin(kDrag), std::end(kDrag)},
         {5}},
        {"vertical slider", [](YValue* x, YValue*) { return new YVTracker(nullptr, YString("t"), x, false); },
         "Value button",
         "Vertical slider is used in special cases, where the value has vertical meaning. It's operated the same way "
         "as knobs and value buttons, mainly using vertical dragging.",
         {std::begin(kDrag), std::end(kDrag)},
         {5}},
        {"slider",
         [](YValue* x, YValue*) { return new YTracker(nullptr, YString("s"), x, false, nullptr, false); }, "Tracker",
         kSliderDescription, {std::begin(kSlider), std::end(kSlider)}, {5}},
        {"range slider", [](YValue* x, YValue* y) { return new YTracker(nullptr, YString("r"), x, false, y, false); },
         "Interval tracker", kSliderDescription, {std::begin(kRange), std::end(kRange)}, {1, 3}},
        {"switcher", [](YValue* x, YValue*) { return new YSwitcher(nullptr, YString("w"), x, false, false); },
         "Switcher", "Switcher is an alternative to a tracker or knob control, but it has a limited set of values.",
         {std::begin(kSwitcher), std::end(kSwitcher)}, {}},
        {"xy pad",
         [](YValue* x, YValue* y) {
             // The pad takes a name for each axis besides its own, while the range slider above
             // gets one name for both its values.
             return new YXYPad(nullptr, YString("p"), YString("X"), x, YString("Y"), y, false, false, 4);
         },
         nullptr, "XY pad lets you edit 2 values at once using the 2 dimensions of the screen.",
         {std::begin(kPad), std::end(kPad)}, {7}},
    };
    for (const HelpCase& c : cases)
        for (const bool textEntry : {true, false})
        {
            // Names the failing round, for example "range slider without text entry"; the check
            // does not stop the test, so the remaining rounds still run.
            SCOPED_TRACE(std::string(c.kind) + (textEntry ? " with text entry" : " without text entry"));
            // Fresh for every round, so no flag or value carries over. The numbers, the values
            // that refer to them and the control are declared in this order because destruction
            // runs backwards: the control goes while its values still exist. x starts below y, so
            // the range slider's ends are already in order.
            double x = 0.25, y = 0.75;
            YValueDouble xValue(YValueReference<double>(&x), 0.0, 1.0), yValue(YValueReference<double>(&y), 0.0, 1.0);
            // The control is made with a null parent, so the test owns and deletes it.
            std::unique_ptr<YValueControl> control(c.make(&xValue, &yValue));
            control->SetHelp(YString("Sets the cutoff."));
            // Set explicitly in both rounds, so the result does not depend on what the constructor
            // chose.
            control->SetValueFlag(YValueControl::kTextEntry, textEntry);
            // The control's own help comes first and is the only part without a leading paragraph
            // tag.
            std::string expected = "Sets the cutoff.";
            // The guard also keeps a null pointer from being appended to a string, which is
            // undefined. For the XY pad the description follows the own help directly.
            if (c.name != nullptr)
                expected += std::string("<p><b>") + c.name + "</b>";
            expected += "<p>" + c.description;
            for (int32_t i = 0; i < static_cast<int32_t>(c.lines.size()); ++i)
            {
                // Compares the index in the full list, so skipping one line does not move the
                // next. For the range slider without text entry, 1 and 3 are skipped and six of
                // the eight lines remain.
                const bool entryLine =
                    std::find(c.textEntryLines.begin(), c.textEntryLines.end(), i) != c.textEntryLines.end();
                if (textEntry || !entryLine)
                    expected += "<p>" + c.lines[i];
            }
            YString help;
            help = control->GetHelpInfoText();
            EXPECT_EQ(YStandardWindow::Narrow(help), expected);
        }
}

} // namespace
