/*
 * Runs four kinds of generator parameter through the same checks, using a table of cases that each
 * know how to build a parameter and how to change it. A change raises flags on the attached
 * generator at once, but the GUI listener is called only when the global event queue runs.
 * SyncApplied then clears the changed flag and renders the table anew. Two further tests check the
 * scaling of the float parameter and the refresh of a generator's owner.
 */
#include "generators/parameters/YGeneratorBoolParameter.h"
#include "generators/parameters/YGeneratorChoiceParameter.h"
#include "generators/parameters/YGeneratorFloatParameter.h"
#include "generators/parameters/YGeneratorPercentParameter.h"

#include "generators/generator/YSignalGenerator.h"
#include "runtime/events/YEventListener.h"
#include "runtime/events/YEventQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// OnUpdate is no override: it is reached through the member pointer handed to AddListener, so its
// signature has to suit that call.
struct YGuiRecorder : YEventListener
{
    int updates = 0;
    void OnUpdate(YSignalGeneratorEventArgs&) { ++updates; }
};

struct YOwnerRecorder : YSignalGeneratorOwner
{
    int refreshes = 0;
    void RefreshGenerator(YSignalGenerator&) override { ++refreshes; }
};

const char* const kItems[] = {"Sine", "Square", "Saw"};

// One generator parameter of each kind behind a common face: a change, and whether that change
// asks the generator for a rebuild.
struct YGeneratorCase
{
    const char* name;
    // Builds and initialises the parameter; the generator may be null, which leaves the parameter
    // unattached.
    std::function<std::unique_ptr<YParameter>(YSignalGenerator*)> make;
    // Has to give a value other than the one set by Init, or there would be no change to report.
    std::function<void(YParameter&)> change;
    bool rebuild;
};

// Takes the concrete type because SetGenerator is called on it before the pointer is converted to
// the base class.
template <class P> std::unique_ptr<YParameter> WithGenerator(std::unique_ptr<P> parameter, YSignalGenerator* generator)
{
    parameter->SetGenerator(generator);
    return parameter;
}

const YGeneratorCase kCases[] = {
    {"choice",
     [](YSignalGenerator* g) {
         // The 3 is the length of kItems and must follow it when items are added or removed.
         auto p = std::make_unique<YGeneratorChoiceParameter>(YValueReference<int32_t>(), kItems, 3);
         p->Init(nullptr, YString("Shape"), YString("Shape"), YString(), 0);
         return WithGenerator(std::move(p), g);
     },
     [](YParameter& p) { p.SetNormalized(1.0); }, false},
    {"bool",
     [](YSignalGenerator* g) {
         auto p = std::make_unique<YGeneratorBoolParameter>();
         p->Init(nullptr, YString("Invert"), YString("Invert"), YString(), false, 0, 0);
         return WithGenerator(std::move(p), g);
     },
     [](YParameter& p) { p.OnChanged(1.0); }, false},
    {"percent",
     [](YSignalGenerator* g) {
         auto p = std::make_unique<YGeneratorPercentParameter>(YValueReference<double>(), 0.0, 1.0);
         p->Init(nullptr, YString("Depth"), YString("Depth"), YString());
         return WithGenerator(std::move(p), g);
     },
     [](YParameter& p) { p.OnChanged(0.25); }, true},
    {"float",
     [](YSignalGenerator* g) {
         auto p = std::make_unique<YGeneratorFloatParameter>(nullptr, -1.0, 1.0);
         p->Init(nullptr, YString("Offset"), YString("Offset"), YString());
         return WithGenerator(std::move(p), g);
     },
     [](YParameter& p) { p.OnChanged(0.75); }, false},
};

class YGeneratorParameterTest : public ::testing::Test
{
protected:
    // Runs what a test left in the process-wide queue, so that no pending update is delivered
    // during the next test.
    void TearDown() override { YEventQueue::GetGlobal().Run(); }
};

TEST_F(YGeneratorParameterTest, AChangeMarksTheGeneratorAndTellsItsGuiOnce)
{
    for (const YGeneratorCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto generator = std::make_unique<YSignalGenerator>();
        YGuiRecorder gui;
        generator->GuiUpdateEvent().AddListener(&gui, &YGuiRecorder::OnUpdate);
        // Declared after the generator and so destroyed before it; the parameter holds only a raw
        // pointer to the generator.
        auto parameter = c.make(generator.get());

        c.change(*parameter);
        c.change(*parameter);
        EXPECT_EQ(generator->GetChangedFlag(), 1);
        EXPECT_EQ(generator->GetRebuildFlag(), c.rebuild ? 1 : 0);
        EXPECT_EQ(gui.updates, 0) << "the GUI hears of it from its queue";
        YEventQueue::GetGlobal().Run();
        EXPECT_EQ(gui.updates, 1) << "two changes in a row cost the GUI one update";
    }
}

TEST_F(YGeneratorParameterTest, SynchronisingUpdatesTheGenerator)
{
    for (const YGeneratorCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto generator = std::make_unique<YSignalGenerator>();
        // A value the sine does not have at entry 0, so the check for 0 below proves that the
        // table was written again.
        generator->EditTable()[0] = 0.5f;
        auto parameter = c.make(generator.get());
        c.change(*parameter);

        parameter->SyncApplied();
        EXPECT_EQ(generator->GetChangedFlag(), 0);
        // The table is rendered anew from the settings (the default sine), guards wrapping.
        EXPECT_EQ(generator->Table()[0], 0.0f);
        // Entry 2048 is a quarter of the 8192 entries, where a sine reaches its peak of 1.
        EXPECT_EQ(generator->Table()[2048], 1.0f);
        EXPECT_EQ(generator->Table()[YSignalGenerator::kTableSize + 1], generator->Table()[1]) << "periodic guard points";
    }
}

TEST_F(YGeneratorParameterTest, WithoutAGeneratorAChangeOnlyChangesTheParameter)
{
    for (const YGeneratorCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto parameter = c.make(nullptr);
        // Nothing is compared here: the test passes when the change and the synchronisation get by
        // without a generator.
        c.change(*parameter);
        parameter->SyncApplied();
    }
}

TEST_F(YGeneratorParameterTest, TheFloatVariableGetsTheAppliedValue)
{
    // Starts at a value outside the range -1 to 1, so the write made during set-up can be told
    // from the initial value.
    float target = 9.0f;
    YGeneratorFloatParameter parameter(&target, -1.0, 1.0);
    parameter.Init(nullptr, YString("Offset"), YString("Offset"), YString());
    EXPECT_EQ(target, 0.0f) << "the default applied value is written at once";

    // The normalised 0.75 maps to -1 + 0.75 * 2 = 0.5 in the range -1 to 1.
    parameter.OnChanged(0.75);
    EXPECT_FLOAT_EQ(target, 0.5f);
    EXPECT_DOUBLE_EQ(parameter.GetApplied(), 0.5);
}

TEST_F(YGeneratorParameterTest, SettingAPercentFromOutsideRefreshesTheOwner)
{
    auto generator = std::make_unique<YSignalGenerator>();
    YOwnerRecorder owner;
    generator->SetOwner(&owner);
    YGeneratorPercentParameter depth(YValueReference<double>(), 0.0, 1.0);
    depth.Init(nullptr, YString("Depth"), YString("Depth"), YString());
    depth.SetGenerator(generator.get());

    // SetNormalized is the road from outside and reaches the owner; OnChanged below is only the
    // inner step, so the count stays at 1.
    depth.SetNormalized(0.5);
    EXPECT_EQ(owner.refreshes, 1);
    depth.OnChanged(0.5);
    EXPECT_EQ(owner.refreshes, 1) << "the change step itself does not refresh";
}

} // namespace
