/*
 * Checks a bare parameter together with the objects around it: the owner that lists it, the events
 * it raises, its control and its attachments. A change goes in through ApplyChange, which raises
 * the changed or the change-request event before it returns, so a Recorder's count can be read on
 * the next line. GUI updates instead wait in the global YEventQueue until Run delivers them. A
 * test that posts with a listener attached therefore runs the queue while its Recorder is still in
 * scope.
 */
#include "parameters/base/YParameter.h"

#include "parameters/base/YParameterOwner.h"
#include "runtime/events/YEventQueue.h"
#include "tests/support/YAllocationCounter.h"
#include "tests/support/YRecordingControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Counts what the parameter's events deliver.
class Recorder : public YEventListener
{
public:
    void OnEvent(YParameterEventArgs& args)
    {
        ++m_count;
        m_last = args.parameter;
    }

    // A plain integer: in the threaded test the audio thread writes it, so it may be read only
    // after the join.
    int32_t m_count = 0;
    YParameterBase* m_last = nullptr;
};

// Reports its destruction through the caller's counter. It holds a reference, so the counter has
// to outlive the object.
class Attached : public YAttachment
{
public:
    explicit Attached(int32_t& destroyed) : m_destroyed(destroyed) {}
    ~Attached() override { ++m_destroyed; }

private:
    int32_t& m_destroyed;
};
} // namespace

TEST(YParameterTest, ConstructionDefaults)
{
    YParameter p;
    EXPECT_EQ(p.GetFlags(), 0x4F85D8u);
    EXPECT_EQ(p.GetFlags2(), 0x5E);
    EXPECT_EQ(p.GetNumber(), 0);
    EXPECT_EQ(p.GetHostIndex(), 0);
    EXPECT_TRUE(p.GetId().IsEmpty());
    EXPECT_EQ(p.GetOwner(), nullptr);
    EXPECT_EQ(p.GetControl(), nullptr);
    EXPECT_EQ(p.GetEditorWord(), 0);
    EXPECT_EQ(p.GetEditorByte(), 1);
    EXPECT_EQ(p.GetEditorNumber(), 100);
    EXPECT_EQ(p.GetEditorColor().Value(), 0x00808080u);
    // An index at which nothing was attached reads back with the identifier -1.
    EXPECT_EQ(p.GetAttachment(7).m_identifier, -1);
    EXPECT_EQ(p.GetType(), 1);
    EXPECT_EQ(p.GetValueObject(), nullptr);
    EXPECT_EQ(p.GetDefaultNormalized(), 0.5);
    EXPECT_EQ(p.GetNormalized(), 0.0);
    EXPECT_EQ(p.GetStepCount(), 0);
    EXPECT_FALSE(p.ApplyFactor(2.0));
    EXPECT_EQ(p.GetLimit(), 1.7e308);
    // A decimal comma is read like a point.
    EXPECT_EQ(p.ParseNormalized(YString("0,25")), 0.25);
    EXPECT_EQ(p.GetDisplayText(), "");
}

TEST(YParameterTest, SetNamesRules)
{
    // Declared before the parameters, so it is destroyed after them; each side holds the other's
    // address.
    YParameterOwner owner;
    YParameter p;
    p.SetNames(&owner, YString("Input gain"), YString("inputgain"), YString("help"));
    EXPECT_EQ(p.GetName(false), "Input gain");
    EXPECT_EQ(p.GetId(), "inputgain");
    EXPECT_EQ(p.GetHelpText(), "help");
    EXPECT_EQ(p.GetOwner(), &owner);
    ASSERT_EQ(owner.GetParameterCount(), 1);
    EXPECT_EQ(owner.GetParameter(0), &p);

    p.SetNames(nullptr, YString("Output"), YString("~"), YString("other"));
    EXPECT_EQ(p.GetName(false), "Output");
    EXPECT_EQ(p.GetId(), "inputgain") << "the id \"~\" keeps the id";
    EXPECT_FALSE(p.HasFlag(YParameter::kStored));

    YParameter q;
    q.SetNames(nullptr, YString("Mix"), YString(), YString());
    EXPECT_EQ(q.GetId(), "Mix") << "an empty id becomes the name";
    // With an empty name the name and id arguments are ignored, so "x" is dropped, while the help
    // text and the owner are still taken.
    q.SetNames(&owner, YString(), YString("x"), YString("only help"));
    EXPECT_EQ(q.GetName(false), "Mix");
    EXPECT_EQ(q.GetId(), "Mix");
    EXPECT_EQ(q.GetHelpText(), "only help");
    EXPECT_EQ(q.GetOwner(), &owner);
    // p and q make two, so the null owner in p's second call did not take p off the list. Index 2
    // is the first past the end.
    EXPECT_EQ(owner.GetParameterCount(), 2);
    EXPECT_THROW(owner.GetParameter(2), YException);
}

TEST(YParameterTest, ShortName)
{
    YParameter p;
    p.SetNames(nullptr, YString("Input gain"), YString(), YString());
    p.SetShortName(YString("Input"));
    // Setting a short name is not enough: until kShortName is on, asking for the short form gives
    // the full name.
    EXPECT_EQ(p.GetName(true), "Input gain");
    p.SetFlag(YParameter::kShortName, true);
    EXPECT_EQ(p.GetName(true), "Input");
    EXPECT_EQ(p.GetName(false), "Input gain");
}

TEST(YParameterTest, StorageNames)
{
    struct Case
    {
        const char* id;
        bool hash;
        bool generic;
        bool indexed;
        uint32_t keep;
        const char* name;
    };
    // The prefix is "#" with hash and "parameter" without. Only when generic and indexed are both
    // set are digits and blanks trimmed from the id's two ends; then the id's untrimmed
    // second-last and last characters are appended if their keep flags are set. So "2gain" with
    // both flags gives "gain" + "i" + "n" = "gainin", and "12 mix 34" with kKeepSecondLast gives
    // "mix" + "3". "7" trims to nothing, has no second-last character and gets its last one back.
    const Case cases[] = {
        {"gain", true, false, false, 0, "#gain"},
        {"gain", false, false, false, 0, "parametergain"},
        {"band2gain3", true, true, true, 0, "#band2gain"},
        {"band2gain3", true, true, true, YParameter::kKeepLast, "#band2gain3"},
        {"band2gain3", true, true, false, 0, "#band2gain3"},
        {"band2gain3", true, false, true, 0, "#band2gain3"},
        {"12 mix 34", false, true, true, YParameter::kKeepSecondLast, "parametermix3"},
        {"2gain", true, true, true, YParameter::kKeepLast | YParameter::kKeepSecondLast, "#gainin"},
        {"7", true, true, true, YParameter::kKeepLast | YParameter::kKeepSecondLast, "#7"},
    };
    for (const Case& c : cases)
    {
        YParameter p;
        p.SetNames(nullptr, YString("Name"), YString(c.id), YString());
        // New parameters carry the indexed-id flag (0x5E has bit 4).
        p.SetFlags2(c.indexed ? p.GetFlags2() : static_cast<uint8_t>(p.GetFlags2() & ~YParameter::kIndexedId));
        p.SetFlag(c.keep, true);
        EXPECT_EQ(p.GetStorageName(c.hash, c.generic), c.name) << c.id;
    }
}

TEST(YParameterTest, NotifyGuiLeavesOnePendingUpdate)
{
    YParameter p;
    Recorder recorder;
    p.NotifyGUI();
    EXPECT_EQ(p.GuiUpdateEvent().GetPendingCount(), 0) << "without handlers nothing is posted";
    p.GuiUpdateEvent().AddListener(&recorder, &Recorder::OnEvent);
    p.NotifyGUI();
    // The first update is still waiting in the queue, so this call adds no second one.
    p.NotifyGUI();
    EXPECT_EQ(p.GuiUpdateEvent().GetPendingCount(), 1);
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.m_count, 1);
    EXPECT_EQ(recorder.m_last, &p);
    p.PostGuiUpdate();
    p.PostGuiUpdate();
    EXPECT_EQ(p.GuiUpdateEvent().GetPendingCount(), 2) << "the meters' form posts without the pending test";
    YEventQueue::GetGlobal().Run();
    EXPECT_EQ(recorder.m_count, 3);
}

TEST(YParameterTest, ApplyChangeProtocol)
{
    YParameterOwner owner;
    YParameter p;
    p.SetNames(&owner, YString("Gain"), YString("gain"), YString());
    Recorder changed, requested, automated;
    p.ChangedEvent().AddListener(&changed, &Recorder::OnEvent);
    p.ChangeRequestEvent().AddListener(&requested, &Recorder::OnEvent);
    p.AutomateEvent().AddListener(&automated, &Recorder::OnEvent);

    p.ApplyChange(true, false, false);
    EXPECT_EQ(changed.m_count, 1);
    EXPECT_TRUE(owner.AreParametersChanged());
    EXPECT_EQ(automated.m_count, 1);

    p.SetFlag(YParameter::kHasRecord, true);
    // The first change marked the owner; without clearing that, the check below could not tell
    // whether this call marks it again.
    owner.SetParametersChanged(false);
    p.ApplyChange(false, false, false);
    EXPECT_EQ(requested.m_count, 1) << "published, not immediate: the host record decides";
    EXPECT_EQ(changed.m_count, 1);
    EXPECT_FALSE(owner.AreParametersChanged());

    // The second argument asks for an immediate change, which raises the changed event even though
    // a host record exists. The kImmediate flag below does the same for a call that passes false.
    p.ApplyChange(false, true, false);
    EXPECT_EQ(changed.m_count, 2);
    p.SetFlag(YParameter::kImmediate, true);
    p.ApplyChange(false, false, false);
    EXPECT_EQ(changed.m_count, 3);

    p.SetFlag(YParameter::kMarksOwner, false);
    // The immediate changes above have marked the owner again, so the mark is cleared before
    // testing that kMarksOwner off prevents it.
    owner.SetParametersChanged(false);
    p.ApplyChange(false, true, false);
    EXPECT_FALSE(owner.AreParametersChanged());
}

// Most parameters' events never get a handler: raising them must cost nothing, and the audio thread
// that raises an event while the host subscribes to it sees either no event or the whole one.
TEST(YParameterTest, RaisingEventsNobodySubscribedToTouchesNoHeap)
{
    YParameterOwner owner;
    YParameter p;
    p.SetNames(&owner, YString("Gain"), YString("gain"), YString());
    {
        const YAllocationCounter counter;
        p.ApplyChange(true, true, true);
        p.SetFlag(YParameter::kHasRecord, true);
        p.ApplyChange(true, false, true);
        p.NotifyEdited();
        p.PostGuiUpdate();
        EXPECT_EQ(counter.HeapCalls(), 0);
    }

    p.SetFlag(YParameter::kHasRecord, false);
    Recorder changed;
    std::atomic<bool> subscribed{false};
    // Starts at -1 so that the zero expected below can only come from the thread having finished
    // its loop.
    int64_t raisingHeapCalls = -1;
    std::thread audio([&] {
        const YAllocationCounter counter;
        // Raise until the subscription is published, and a while after it. A raise counts as
        // after it only when the publication was seen before the raise began.
        for (int32_t after = 0; after < 1000;)
        {
            const bool seen = subscribed.load(std::memory_order_acquire);
            p.ApplyChange(false, true, false);
            after += seen ? 1 : 0;
        }
        raisingHeapCalls = counter.HeapCalls();
    });
    p.ChangedEvent().AddListener(&changed, &Recorder::OnEvent);
    // Stored with release after AddListener has returned, paired with the acquire load in the
    // loop: a raise that saw true also sees the finished subscription.
    subscribed.store(true, std::memory_order_release);
    // The heap count and the Recorder's count are plain variables, so both are read only after the
    // join.
    audio.join();
    EXPECT_EQ(raisingHeapCalls, 0);
    // At least, not exactly, 1000: raises between the subscription and the flag may reach the
    // handler too.
    EXPECT_GE(changed.m_count, 1000) << "every raise after the subscription reached the handler";
    EXPECT_EQ(&p.ChangedEvent(), &p.ChangedEvent()) << "one event, made once";
}

TEST(YParameterTest, ControlFlagsAndAttachments)
{
    YRecordingControl control("knob");
    YParameter p;
    // No control is set yet; the call has to cope with that.
    p.UpdateControl();
    p.SetControl(&control);
    p.SetFlag(YParameter::kEnabled, false);
    p.SetFlags2(static_cast<uint8_t>(p.GetFlags2() & ~YParameter::kVisible));
    p.RefreshControl();
    EXPECT_FALSE(control.enabled);
    EXPECT_FALSE(control.visible);
    p.DetachControl();
    EXPECT_EQ(p.GetControl(), nullptr);

    int32_t destroyed = 0;
    // Lives on the stack and is attached as not owned, so the parameter must not delete it. It is
    // declared after the counter that its destructor writes to.
    Attached kept(destroyed);
    {
        YParameter q;
        q.SetAttachment(0, 5, new Attached(destroyed), true);
        q.SetAttachment(1, 6, &kept, false);
        EXPECT_EQ(q.GetAttachment(0).m_identifier, 5);
        EXPECT_EQ(q.GetAttachment(0).m_slot.m_kind, YAttachmentSlot::kOwned);
        EXPECT_EQ(q.GetAttachment(1).m_slot.m_object, &kept);
        EXPECT_EQ(q.GetAttachment(2).m_identifier, -1);
        q.SetAttachment(0, 7, new Attached(destroyed), true);
        EXPECT_EQ(destroyed, 1) << "a new object replaces an owned one";
    }
    // One from the replacement and one from q's end make two. The kept object is still alive here
    // and has added nothing.
    EXPECT_EQ(destroyed, 2) << "only the owned attachments are destroyed";
}
