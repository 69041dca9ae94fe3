#include "foundation/text/YHashedName.h"

#include <gtest/gtest.h>

TEST(YHashedNameTest, HashAndTextFromAnyForm)
{
    const YHashedName fromLiteral = YHashedName::FromLiteral("value");
    EXPECT_EQ(fromLiteral.Hash(), 0x1e720953u);
    EXPECT_EQ(fromLiteral.Text().Kind(), YStringKind::Literal);
    EXPECT_EQ(fromLiteral.Text(), "value");

    const YHashedName fromString(YString("VALUE"));
    EXPECT_EQ(fromString.Hash(), 0x1e720953u);
    EXPECT_EQ(fromString.Compare(fromLiteral), 0);
    EXPECT_TRUE(fromString == fromLiteral);

    const YHashedName empty;
    EXPECT_EQ(empty.Hash(), 0u);
    EXPECT_TRUE(empty.Text().IsEmpty());
}

TEST(YHashedNameTest, SetReplacesTextAndHash)
{
    YHashedName name = YHashedName::FromLiteral("min");
    YString longName(std::u16string(40, u'n'));
    name.Set(longName);
    EXPECT_EQ(name.Text(), longName);
    EXPECT_EQ(name.Text().Kind(), YStringKind::Shared); // 40 units do not fit a short string
    EXPECT_EQ(name.Hash(), NameHash(longName));
    name.Set(YCompactString(u"max"));
    EXPECT_EQ(name.Hash(), 0x606068c4u);
    EXPECT_EQ(name.Text().Kind(), YStringKind::Inline);
}

TEST(YHashedNameTest, CompareGivesHashDifferenceFirst)
{
    const YHashedName a = YHashedName::FromLiteral("min");
    const YHashedName b = YHashedName::FromLiteral("max");
    EXPECT_EQ(a.Compare(b), static_cast<int32_t>(0xfe30e6f3u - 0x606068c4u));
    EXPECT_EQ(b.Compare(a), static_cast<int32_t>(0x606068c4u - 0xfe30e6f3u));
    EXPECT_FALSE(a == b);
}

TEST(YHashedNameTest, SameHashDifferentAccentsCompareByText)
{
    // The hash does not fold accents, so names differing only in accents rarely meet; when their
    // hashes are equal the texts decide, ignoring case and accents.
    const YHashedName a(YString(u"Gain"));
    const YHashedName b(YString("gAIN"));
    EXPECT_EQ(a.Compare(b), 0);
}
