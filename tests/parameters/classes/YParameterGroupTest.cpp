/*
 * Checks how a parameter group saves and loads its selected page. The page is an integer attribute
 * whose key adds "Tab" to the group's id, and the first page, 0, counts as the default.
 */
#include "parameters/classes/YParameterGroup.h"

#include "foundation/text/YHashedName.h"
#include "runtime/xml/YStoreContext.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

TEST(YParameterGroupTest, ThePageIndexIsStoredUnderTheIdAndTab)
{
    YParameterGroup group;
    // The id itself ends in "Tab", so the full key has it twice: "#FollowerTabTab".
    group.InitGroup(nullptr, YString("Followers"), YString("FollowerTab"), YString());
    EXPECT_EQ(group.GetType(), 8);

    YXMLNode node;
    group.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    EXPECT_EQ(node.GetAttributeCount(), 0) << "the first page is not written";
    group.Store(YStoreContext{YStoreContext::kSave, &node}, true);
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("#FollowerTabTab"))) << "a generic store writes it";
    EXPECT_EQ(node.GetAttribute().GetInt(), 0);

    // Page 3 is away from the default and is written without asking for defaults. It also replaces
    // the 0 left in the node by the save before.
    group.SetSelectedTab(3);
    group.Store(YStoreContext{YStoreContext::kSave, &node}, false);
    ASSERT_TRUE(node.HasAttribute(YHashedName::FromLiteral("#FollowerTabTab")));
    EXPECT_EQ(node.GetAttribute().GetInt(), 3);

    // A load reads the key form its context names: "#" with bit 1, the long form without.
    YParameterGroup loaded;
    loaded.InitGroup(nullptr, YString("Followers"), YString("FollowerTab"), YString());
    loaded.Store(YStoreContext{2, &node}, false);
    EXPECT_EQ(loaded.GetSelectedTab(), 3);
    // The node still holds page 3 under the "#" key, but this mode does not look there. A missing
    // attribute resets the page; it does not keep the current one.
    loaded.Store(YStoreContext{0, &node}, false);
    EXPECT_EQ(loaded.GetSelectedTab(), 0) << "absent in the long form: the first page";
    YXMLNode old;
    old.SetAttribute(YHashedName::FromLiteral("parameterFollowerTabTab"), YVariant(int32_t{2}));
    loaded.Store(YStoreContext{0, &old}, false);
    EXPECT_EQ(loaded.GetSelectedTab(), 2);

    YParameterGroup unnamed;
    unnamed.InitGroup(nullptr, YString("Tabs"), YString("~"), YString());
    // Page 1 together with the request for defaults would be written under any ordinary id.
    unnamed.SetSelectedTab(1);
    YXMLNode none;
    unnamed.Store(YStoreContext{YStoreContext::kSave, &none}, true);
    EXPECT_EQ(none.GetAttributeCount(), 0) << "the id \"~\" stores nothing";
}
