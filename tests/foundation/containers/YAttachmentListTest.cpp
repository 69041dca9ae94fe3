/*
 * Checks that attachable objects and lists keep a link in both directions: attaching, detaching or
 * destroying one side must show up on the other. An object may be on several lists at once, so
 * leaving one list must not disturb its place on another.
 */
#include "foundation/containers/YAttachmentList.h"

#include <gtest/gtest.h>

#include <memory>

TEST(YAttachmentListTest, AttachedObjectsAndListsKnowEachOther)
{
    YAttachmentList first, second;
    YAttachable a, b;
    first.Attach(a);
    first.Attach(b);
    second.Attach(a);
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first[0], &a);
    EXPECT_EQ(first[1], &b);
    EXPECT_EQ(a.ListCount(), 2);
    EXPECT_TRUE(a.IsOn(second));
    EXPECT_FALSE(b.IsOn(second));

    // The gap closes: b moves from index 1 to index 0, while a stays linked to second.
    first.Detach(a);
    ASSERT_EQ(first.Count(), 1);
    EXPECT_EQ(first[0], &b);
    EXPECT_FALSE(a.IsOn(first));
    EXPECT_TRUE(a.IsOn(second));
    first.Detach(a); // no longer on it: nothing changes
    EXPECT_EQ(first.Count(), 1);
}

TEST(YAttachmentListTest, WhicheverSideGoesFirstDetachesTheOther)
{
    YAttachmentList kept;
    YAttachable survivor;
    {
        auto list = std::make_unique<YAttachmentList>();
        auto object = std::make_unique<YAttachable>();
        list->Attach(*object);
        list->Attach(survivor);
        kept.Attach(*object);
        object.reset(); // leaves both lists
        EXPECT_EQ(kept.Count(), 0);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ((*list)[0], &survivor);
    } // the list goes: the survivor is no longer on it
    EXPECT_EQ(survivor.ListCount(), 0);
    // An object whose list was destroyed must still be attachable elsewhere.
    kept.Attach(survivor);
    EXPECT_EQ(survivor.ListCount(), 1);
}
