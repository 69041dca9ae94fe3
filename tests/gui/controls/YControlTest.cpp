/*
 * Checks controls as plain objects in a tree, with no system window and no painting involved. The
 * first tests look at a single control's state, its buddy and a shared caption; the tree tests
 * then follow what changes as controls are attached, detached, sorted and destroyed, and what a
 * control looks up through its ancestors. Most children are made with new and left to the tree to
 * delete. Controls on the stack are declared after their parent, so they are destroyed before it.
 */
#include "gui/controls/YControl.h"

#include "foundation/core/YException.h"
#include "gui/captions/YCaption.h"
#include "gui/controls/YAttachmentTable.h"
#include "tests/gui/detail/YTableStyle.h"

#include <gtest/gtest.h>

TEST(YControlTest, StartsEnabledVisibleAndUnchecked)
{
    YControl parent(nullptr, YString("editor"));
    YControl control(&parent, YString("knob"));
    EXPECT_EQ(control.GetParent(), &parent);
    EXPECT_EQ(control.GetName(), "knob");
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_TRUE(control.IsVisible());
    EXPECT_FALSE(control.IsChecked());
}

TEST(YControlTest, BuddyFollowsEnabledAndVisible)
{
    YControl control(nullptr, YString("knob"));
    YControl label(nullptr, YString("label"));
    // Each names the other as its buddy, so a change that is passed on has to stop when it comes
    // back round, or the calls below would not return.
    control.SetBuddy(&label);
    label.SetBuddy(&control);
    control.SetEnabled(false);
    EXPECT_FALSE(label.IsEnabled());
    control.SetVisible(false);
    EXPECT_FALSE(label.IsVisible());
    // Both are hidden by now. Showing the label tests the link from the other side, as the earlier
    // changes started at the control.
    label.SetVisible(true);
    EXPECT_TRUE(control.IsVisible());
}

TEST(YControlTest, TheCheckedStateIsNoPartOfThePaintState)
{
    // The paint state's bit 0x2 means focused: a checked control that is not focused keeps it clear.
    YControl control(nullptr, YString("switch"));
    // The reference value for both later reads: checking may not set a bit here, and unchecking
    // may not clear one.
    const uint8_t enabled = control.GetState();
    EXPECT_EQ(enabled, 1);
    control.SetChecked(true);
    EXPECT_TRUE(control.IsChecked());
    EXPECT_EQ(control.GetState(), enabled);
    control.SetChecked(false);
    EXPECT_FALSE(control.IsChecked());
    EXPECT_EQ(control.GetState(), enabled);
}

TEST(YControlTest, SharedCaptionKeepsTextAndFlags)
{
    YSharedCaption caption = MakeSharedCaption(YString("On"), 24);
    // The copy refers to the same caption, so the use count rises to 2.
    YSharedCaption copy = caption;
    EXPECT_EQ(copy->GetText(), "On");
    EXPECT_EQ(copy->GetTextAlignment(), 24u);
    EXPECT_EQ(caption.UseCount(), 2);
}

TEST(YControlTreeTest, AControlUnderTheWindowHostIsItsOwnRoot)
{
    YControl host;
    // The flag has to be on before the window is constructed, because the constructor acts on it:
    // the window takes over the host's colour but becomes neither its child nor points back to it.
    host.SetFlag(YControlFlag::WindowHost, true);
    host.SetColorize(YColor(0x00112233));
    YControl window(&host, YString("window"));
    EXPECT_TRUE(window.IsRoot());
    EXPECT_EQ(window.GetParent(), nullptr);
    EXPECT_EQ(host.GetChildCount(), 0);
    EXPECT_EQ(window.GetColorize().Value(), 0x00112233u);
    YControl child(&window, YString("child"));
    EXPECT_EQ(child.GetRoot(), &window);
    EXPECT_EQ(child.GetParent(), &window);
    EXPECT_EQ(window.GetChildCount(), 1);
    EXPECT_EQ(child.GetColorize().Value(), 0x00112233u);
}

TEST(YControlTreeTest, NewControlsTakeTheDefaultsOfTheDataModel)
{
    YControl control;
    EXPECT_EQ(control.GetName(), "IDNotDefined");
    EXPECT_EQ(control.GetControlType(), 4);
    EXPECT_EQ(control.GetFrameFlags(), 0x1F);
    EXPECT_EQ(control.GetColorize().Value(), 0x808080u);
    EXPECT_EQ(control.GetResizeBorder(), 24);
    EXPECT_EQ(control.GetMaximalWidth(), 2147483647);
    // Rectangle edges are inclusive, so a right edge of -1 gives a width of -1 - 0 + 1 = 0:
    // nothing is visible yet.
    EXPECT_EQ(control.GetVisibleRect(), (YRect{0, 0, -1, -1}));
    const struct
    {
        YControlFlag flag;
        bool on;
    } flags[] = {{YControlFlag::Enabled, true},   {YControlFlag::Visible, true},      {YControlFlag::TabStop, true},
                 {YControlFlag::AutoSize, true},  {YControlFlag::PressFeedback, true}, {YControlFlag::Realized, false},
                 {YControlFlag::Kept, false},     {YControlFlag::WindowHost, false},  {YControlFlag::OwnFrame, true},
                 {YControlFlag::Plastic, false},  {YControlFlag::SaveSubControlState, true}};
    for (const auto& c : flags)
        EXPECT_EQ(control.HasFlag(c.flag), c.on) << static_cast<int>(c.flag);
    EXPECT_THROW(control.ComputePlasticSize(0, 1), YException);
}

TEST(YControlTreeTest, SetParentNullMakesASeparateTreeWithEmptyFocusState)
{
    YControl window(nullptr, YString("window"));
    auto* panel = new YControl(&window, YString("panel"));
    auto* knob = new YControl(panel, YString("knob"));
    // Detaching moves the whole subtree: the knob is not touched itself, yet its root becomes the
    // panel, and the window again once the panel is put back.
    panel->SetParent(nullptr);
    EXPECT_EQ(window.GetChildCount(), 0);
    EXPECT_TRUE(panel->IsRoot());
    EXPECT_EQ(knob->GetRoot(), panel);
    EXPECT_EQ(panel->GetFocusedControl(), nullptr);
    panel->SetParent(&window);
    EXPECT_EQ(knob->GetRoot(), &window);
    EXPECT_EQ(window.GetChild(0), panel);
    // A deleted child takes itself out of its parent's list, so the window keeps no dangling
    // pointer.
    delete panel;
    EXPECT_EQ(window.GetChildCount(), 0);
}

TEST(YControlTreeTest, DestroyChildrenFromAnIndexKeepsTheKeptOnes)
{
    YControl window(nullptr, YString("window"));
    for (int i = 0; i < 5; ++i)
    {
        auto* child = new YControl(&window, YString("c"));
        // The key identifies a child after the others are gone, when their pointers can no longer
        // be compared.
        child->SetOrderKey(static_cast<uint8_t>(i));
        new YControl(child, YString("grandchild"));
        child->SetFlag(YControlFlag::Kept, i == 2 || i == 0);
    }
    EXPECT_EQ(window.CountDescendants(), 10);
    // Starting at index 1, the children 1, 3 and 4 go. Child 2 is spared by its Kept flag, child 0
    // because it lies before the index.
    window.DestroyChildren(1);
    ASSERT_EQ(window.GetChildCount(), 2);
    EXPECT_EQ(window.GetChild(0)->GetOrderKey(), 0);
    EXPECT_EQ(window.GetChild(1)->GetOrderKey(), 2);
    // Both remaining children are marked Kept and still go: starting from index 0 clears the list
    // regardless of the flag.
    window.DestroyChildren(0);
    EXPECT_EQ(window.GetChildCount(), 0);
}

TEST(YControlTreeTest, SortChildrenOrdersByKeyAndKeepsEqualKeysInOrder)
{
    YControl window(nullptr, YString("window"));
    const uint8_t keys[] = {3, 1, 3, 0};
    YControl* made[4];
    for (int i = 0; i < 4; ++i)
    {
        made[i] = new YControl(&window, YString("c"));
        made[i]->SetOrderKey(keys[i]);
    }
    // The keys 3, 1, 3, 0 give the order made[3], made[1], made[0], made[2]. The two with key 3
    // stay in creation order, which an unstable sort would not guarantee.
    window.SortChildren();
    EXPECT_EQ(window.GetChild(0), made[3]);
    EXPECT_EQ(window.GetChild(1), made[1]);
    EXPECT_EQ(window.GetChild(2), made[0]);
    EXPECT_EQ(window.GetChild(3), made[2]);
}

TEST(YControlTreeTest, TheContainerTypeIsTheNearestContainerAncestors)
{
    // The outer ancestor's type comes first, then the inner one's. The inner one wins if it is a
    // container, as in {6, 5} giving 5; otherwise the search goes on outward, as in {3, 8} giving
    // 3. With no container on the way the answer is 2, as for {8, 8}.
    const struct
    {
        int32_t ancestors[2];
        int32_t expected;
    } cases[] = {{{8, 8}, 2}, {{3, 8}, 3}, {{17, 8}, 17}, {{23, 5}, 5}, {{9, 10}, 2},
                 // The editor is a container: a knob in it may take the editor's own look.
                 {{2, 6}, 6}, {{6, 8}, 6}, {{6, 5}, 5}};
    for (const auto& c : cases)
    {
        YControl outer(nullptr, YString("outer"));
        outer.SetControlType(c.ancestors[0]);
        auto* inner = new YControl(&outer, YString("inner"));
        inner->SetControlType(c.ancestors[1]);
        auto* button = new YControl(inner, YString("button"));
        button->SetControlType(8);
        EXPECT_EQ(button->GetContainerType(), c.expected);
    }
}

namespace
{

/// An attached object that counts its deletions.
class CountedAttachment : public YAttachedObject
{
public:
    explicit CountedAttachment(int* deletions) : m_deletions(deletions) {}
    ~CountedAttachment() override { ++*m_deletions; }

private:
    // Not owned: the counter has to outlive the attachments that point to it.
    int* m_deletions;
};

} // namespace

TEST(YControlTreeTest, AttachmentsProbeUpwardFromTheirHomeAndOwnedOnesGoWithTheControl)
{
    int deletions = 0;
    // Declared outside the block so that it outlives the control, which holds bare pointers to it,
    // and so that its own deletion is not yet counted in the checks below.
    CountedAttachment borrowed(&deletions);
    {
        YControl control;
        constexpr int32_t kWindowRecord = 0x44573357; // "W3WD"
        // Fill the places 7 to 15 so that the record wraps round to place 0.
        for (int32_t tag = 100; tag < 109; ++tag)
            EXPECT_TRUE(control.Attachments().SetBorrowed(tag, 7, &borrowed));
        auto record = std::make_unique<CountedAttachment>(&deletions);
        // Taken before the move, which leaves the unique_ptr empty.
        CountedAttachment* const kept = record.get();
        EXPECT_TRUE(control.Attachments().SetOwned(kWindowRecord, 7, std::move(record)));
        EXPECT_EQ(control.Attachments().Find(kWindowRecord, 7), 0);
        EXPECT_EQ(control.Attachments().GetObject(kWindowRecord, 7), kept);
        EXPECT_EQ(control.Attachments().GetObject(12345, 7), nullptr);
        // A place holding an object has no number, and a number's place no object.
        EXPECT_EQ(control.Attachments().GetInteger(100, 7, -5), -5);
        EXPECT_EQ(control.Attachments().GetInteger(kWindowRecord, 7, -5), -5);
        EXPECT_TRUE(control.Attachments().SetInteger(300, 3, 42));
        EXPECT_EQ(control.Attachments().GetInteger(300, 3, -5), 42);
        EXPECT_EQ(control.Attachments().GetObject(300, 3), nullptr);
        control.Attachments().Remove(300, 3);
        // Nine borrowed objects and the record leave 6 of the 16 places free. Starting from home
        // 3, these tags take 3 to 6, pass over 7 to 15 and 0, and end in 1 and 2. The integer had
        // to be removed first to free place 3.
        for (int32_t tag = 200; tag < 206; ++tag)
            EXPECT_TRUE(control.Attachments().SetBorrowed(tag, 3, &borrowed));
        EXPECT_FALSE(control.Attachments().SetBorrowed(999, 7, &borrowed)); // all 16 taken
        control.Attachments().Remove(100, 7);
        EXPECT_EQ(deletions, 0); // borrowed objects stay
    }
    EXPECT_EQ(deletions, 1); // the owned record went with the control
}

TEST(YControlTreeTest, FontsAndColoursComeFromTheWindowsStyle)
{
    YControl window(nullptr, YString("window"));
    YControl knob(&window, YString("knob"));
    // Without a style the lookups still answer: no font, and a colour of value 0.
    EXPECT_EQ(knob.GetFont(), nullptr);
    EXPECT_EQ(knob.GetStyleColor(3).Value(), 0u);
    YTableStyle style(1.0);
    window.SetStyle(&style);
    knob.SetFont(2);
    EXPECT_EQ(knob.GetFontIndex(), 2);
    EXPECT_EQ(knob.GetFont(), &style.GetFont(2, &knob));
    for (int32_t index : {0, 3, 7})
    {
        YColor expected;
        // Asked directly with the same index, control and state, so the check holds whatever
        // colours the table contains.
        style.GetColor(expected, index, &knob, knob.GetState());
        EXPECT_EQ(knob.GetStyleColor(index).Value(), expected.Value()) << index;
    }
    // The style is declared after the window and so destroyed before it. The window has to let go
    // of it first, or it would be left with a dangling pointer.
    window.SetStyle(nullptr);
}
