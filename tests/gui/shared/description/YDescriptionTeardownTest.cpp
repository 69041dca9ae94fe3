/*
 * Wires nine description controls between one source event and one recorder, destroys them in a
 * chosen order and checks that nothing still points at them. The path is source, then each
 * control's change event through Relay, then Recorder. Fire sends an argument down that path both
 * at once and through the queue. The test first proves that the wiring delivers, since silence
 * after the teardown would otherwise mean nothing, then posts once more so that relayed arguments
 * are pending when the controls die.
 */
#include "gui/shared/description/YDescriptionImage.h"
#include "gui/shared/description/YDescriptionLabel.h"
#include "gui/shared/description/YDescriptionMenuSelector.h"
#include "gui/shared/description/YDescriptionNeedle.h"
#include "gui/shared/description/YDescriptionOrderControl.h"
#include "gui/shared/description/YDescriptionValueDisplay.h"
#include "gui/shared/description/YDescriptionValueSetter.h"
#include "gui/shared/description/YDescriptionXYPad.h"
#include "gui/shared/description/YDescriptionKnob.h"

#include "gui/captions/YCaption.h"
#include "modulation/multiparameters/YMultiParameter.h"
#include "parameters/values/YValueChoice.h"
#include "runtime/events/YEventQueue.h"
#include "tests/gui/shared/description/detail/YDescriptionBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// An editor of description controls on macro controls torn down in every order the window tree
// allows: each control's change event is relayed from one outside event and observed by one
// recorder; once the controls are gone, that event (at once or through the queue) and the macro
// controls' edits reach no one. Run under the sanitizers, a dangling handler is a failure.

namespace
{
using B = YDescriptionBench;

const char* const kModes[] = {"Soft", "Hard", "Brick"};

// The pointers are only counted, not followed, so an entry may outlive its control.
struct Recorder : YEventListener
{
    std::vector<YControl*> calls;
    void On(YControlEventArgs& args) { calls.push_back(args.control); }
};

enum class Order
{
    InOrderOfCreation,
    LastFirst,
    MiddleOutward,
    WithTheEditor,
};

// The macro controls and values outlive the editor's window, as in the plug-in.
struct Macros
{
    // Units is shared by the display and the setter, knob by the knob and the needle. Deleting one
    // of such a pair must leave the other's binding intact.
    YMultiParameter units{nullptr}, across{nullptr}, up{nullptr}, knob{nullptr};
    double published = 0.0;
    YValueDouble order{YValueReference<double>(&published), 0.0, 1.0};
};

// Macros comes before B so that the window and any controls left in it are destroyed while the
// values still exist.
struct Editor : Macros, B
{
    YControl* editor = nullptr;
    std::vector<YControl*> controls;
    YEvent<YControlEventArgs> source;
    Recorder recorder;

    Editor()
    {
        AddSolid("back", 60, 20, 0xFF808080u);
        editor = new YControl(&w.window, YString("Editor"));
        YStandardWindow::Place(*editor, 0, 0, 300, 200);
        auto* label = new YDescriptionLabel(editor, YString("Label"));
        label->ReadDescription(Element(R"(<control size="80,20" text="Ratio"/>)"), &images);
        auto* image = new YDescriptionImage(editor, YString("Image"));
        image->ReadDescription(Element(R"(<control image="back"/>)"), &images);
        auto* display = new YDescriptionValueDisplay(editor, YString("Units"), units.Value());
        display->ReadDescription(Element(R"(<control image="back" hl="1"/>)"), &images);
        auto* pad = new YDescriptionXYPad(editor, YString("Pad"), across.Value().GetValueObject(),
                                          up.Value().GetValueObject());
        pad->SetPointCount(3);
        pad->ReadDescription(Element(R"(<control image="back" paintlines="1" size="60,60"/>)"), &images);
        auto* orderControl = new YDescriptionOrderControl(editor, YString("Order"), &order);
        orderControl->ReadDescription(Element(R"(<control size="60,20" items="A;B;C"/>)"), &images);
        auto* knobControl = new YDescriptionKnob(editor, YString("Knob"), knob.Value().GetValueObject(), false);
        knobControl->ReadDescription(Element(R"(<control size="30,30"/>)"), &images);
        auto* needle = new YDescriptionNeedle(editor, YString("Needle"), knob.Value().GetValueObject());
        needle->ReadDescription(Element(R"(<control size="40,40" center="20,20" min="0,20" max="40,20"/>)"), &images);
        auto* setter = new YDescriptionValueSetter(editor, YString("Set"), units.Value());
        setter->ReadDescription(Element(R"(<control size="20,20" value="10"/>)"), &images);
        // The selector owns the list value made for it.
        auto* menu = new YDescriptionMenuSelector(editor, YString("Menu"),
                                                  new YValueChoice(YValueReference<int32_t>(1), kModes, 3), true);
        menu->ReadDescription(Element(R"(<control size="60,20" arrowwidth="10" showarrows="1" arrowcolor="000000"/>)"),
                              &images);
        // The order of this list is the order of creation, and TearDown relies on it by index.
        controls = {label, image, display, pad, orderControl, knobControl, needle, setter, menu};
        int32_t left = 0;
        for (YControl* c : controls)
        {
            // A control whose element gave it no extent gets one here, so that it too has an area
            // when the window paints.
            if (c->GetWidth() == 0 || c->GetHeight() == 0)
                c->SetSize(60, 30);
            YStandardWindow::Place(*c, left, 10, c->GetWidth(), c->GetHeight());
            // The step of 35 is narrower than most controls, so neighbours overlap and the last,
            // at 280, runs past the editor's 300. No pixel is checked here.
            left += 35;
            // The control's event is itself the listener, so deleting the control must also take
            // its handler out of source.
            source.AddListener(&c->GetEvent(YControl::kChange), &YEvent<YControlEventArgs>::Relay);
            c->GetEvent(YControl::kChange).AddListener(&recorder, &Recorder::On);
        }
    }

    void Fire(YEventQueue& queue)
    {
        YControlEventArgs args;
        args.control = editor;
        source.ExecuteImmediately(args);
        source.PostEvent(&queue, args);
        // Two runs are needed: the first hands the posted argument to the relays, which queue it
        // again on each control's event, and the second brings it to the recorder.
        queue.Run();
        queue.Run();
    }

    void TearDown(Order order)
    {
        // A copy is reordered; controls itself keeps its pointers, which dangle after the teardown
        // and must not be followed.
        std::vector<YControl*> sequence = controls;
        switch (order)
        {
        case Order::InOrderOfCreation:
            break;
        case Order::LastFirst:
            std::reverse(sequence.begin(), sequence.end());
            break;
        case Order::MiddleOutward:
            // Index 4 is the middle of nine. A control added to the list needs an index here too,
            // or this order would leave it to the editor.
            sequence = {controls[4], controls[3], controls[5], controls[2], controls[6], controls[1], controls[7],
                        controls[0], controls[8]};
            break;
        case Order::WithTheEditor:
            sequence.clear();
            break;
        }
        // A control deleted here must leave its parent's list, or deleting the editor would free
        // it a second time. With an empty sequence the editor has to delete all its children
        // itself.
        for (YControl* c : sequence)
            delete c;
        delete editor;
        // A later Fire passes this pointer on as the argument's control, so it must be null and
        // not dangling.
        editor = nullptr;
    }
};
} // namespace

TEST(YDescriptionTeardown, AnEditorTornDownInAnyOrderLeavesNoHandlerBehind)
{
    for (const Order order : {Order::InOrderOfCreation, Order::LastFirst, Order::MiddleOutward, Order::WithTheEditor})
    {
        SCOPED_TRACE(static_cast<int>(order));
        Editor e;
        e.w.Open(320, 220);
        e.w.Paint();
        YEventQueue queue;
        // Nine controls, each reached twice, make 18 calls.
        e.Fire(queue);
        // Once at once, once through the queue, for each control.
        ASSERT_EQ(e.recorder.calls.size(), 2 * e.controls.size());
        EXPECT_EQ(e.source.GetHandlerCount(), static_cast<int32_t>(e.controls.size()));
        EXPECT_EQ(e.recorder.GetEventCount(), static_cast<int32_t>(e.controls.size()));

        // A relayed argument still waits in the queue when the controls go.
        YControlEventArgs args;
        e.source.PostEvent(&queue, args);
        // One run only: the argument has reached the relays, but the copies they queued are still
        // undelivered.
        queue.Run();
        e.TearDown(order);
        // Drops the 18 earlier calls, and any made during the teardown, so the last check sees
        // only what comes afterwards.
        e.recorder.calls.clear();
        EXPECT_EQ(e.source.GetHandlerCount(), 0);
        EXPECT_EQ(e.recorder.GetEventCount(), 0);
        // The pending arguments must vanish with the events they were queued for.
        EXPECT_EQ(queue.Count(), 0);
        e.Fire(queue);
        // These edits would run any handler a dead control had left on a value. The recorder would
        // not notice that; a sanitizer would.
        e.units.SetValue(0.25);
        e.across.SetValue(0.75);
        e.knob.SetValue(0.1);
        e.w.Paint();
        EXPECT_TRUE(e.recorder.calls.empty());
    }
}
