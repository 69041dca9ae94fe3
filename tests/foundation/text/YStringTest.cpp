/*
 * Exercises the three string forms YString, YShortString and YCompactString through the three ways
 * they hold a text: a wrapped 8-bit literal, units inline in the object, or a counted block that
 * several strings share. The tests follow a text as it is built, copied, moved, written, resized
 * and released, and check kind, block size and share count along with the characters. The forms
 * differ in inline room, 59, 23 and 3 units, which decides when a text moves to a block. Writing
 * starts with SetLength for room, goes on through WritableUnits and ends with CommitLength.
 */
#include "foundation/text/YString.h"

#include "foundation/core/YException.h"
#include "foundation/text/detail/YStringBlock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Repeats the alphabet from first on, so that a lost, shifted or cut unit shows up in a
// comparison; with 'a', unit 26 is 'a' again.
std::u16string Units(int32_t n, char16_t first = u'a')
{
    std::u16string s;
    for (int32_t i = 0; i < n; ++i)
        s.push_back(static_cast<char16_t>(first + i % 26));
    return s;
}

// Goes through the wide constructor, so the result is inline or in a block, not a literal.
template <typename S> S Make(int32_t n)
{
    return S(std::u16string_view(Units(n)));
}

} // namespace

TEST(YStringTest, EmptyTextIsTheSharedEmptyLiteral)
{
    // All three forms point at the same bytes, so an empty string needs no storage of its own.
    YString a;
    YShortString b;
    YCompactString c;
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(a.Kind(), YStringKind::Literal);
    EXPECT_EQ(b.Kind(), YStringKind::Literal);
    EXPECT_EQ(a.LiteralBytes(), b.LiteralBytes());
    EXPECT_EQ(a.LiteralBytes(), c.LiteralBytes());
    EXPECT_EQ(a[0], 0);
    EXPECT_TRUE(a.IsEmpty());
}

TEST(YStringTest, LiteralWrapsWithoutCopying)
{
    // The string keeps this address instead of a copy, so the array has to outlive it; static
    // storage sees to that.
    static const char kText[] = "Index out of range.";
    YString s = YString::FromLiteral(kText);
    EXPECT_EQ(s.Length(), 19);
    EXPECT_EQ(s.Kind(), YStringKind::Literal);
    EXPECT_EQ(s.LiteralBytes(), kText);
    EXPECT_EQ(s, "Index out of range.");
    EXPECT_EQ(s, u"Index out of range.");

    YString t;
    t.SetLiteral(kText);
    EXPECT_EQ(t.LiteralBytes(), kText);
    EXPECT_EQ(t.Length(), 19);
}

TEST(YStringTest, LiteralBytesReadAsLatin1)
{
    static const char kCafe[] = "Caf\xE9";
    // The byte has to widen as unsigned: 0xE9 becomes U+00E9, whereas sign extension would give
    // U+FFE9.
    YString s = YString::FromLiteral(kCafe);
    EXPECT_EQ(s.Length(), 4);
    EXPECT_EQ(s[3], u'\u00E9');
    EXPECT_EQ(s, u"Caf\u00E9");
    // Unlike FromLiteral, this constructor copies the bytes into wide units, yet both strings
    // compare equal.
    YString w(kCafe);
    EXPECT_EQ(w.Kind(), YStringKind::Inline);
    EXPECT_EQ(w[3], u'\u00E9');
    EXPECT_EQ(w, s);
}

struct KindCase
{
    int32_t form; // 0 YString, 1 YShortString, 2 YCompactString
    int32_t length;
    YStringKind kind;
    // In bytes; 0 for a text that has no block.
    int32_t blockSize;
};

// GoogleTest finds this by argument lookup and uses it to name the parameter when a case fails.
void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << "form " << c.form << ", length " << c.length;
}

class YStringKindTest : public testing::TestWithParam<KindCase>
{
};

TEST_P(YStringKindTest, ConstructionPicksKindAndBlockSize)
{
    const KindCase& c = GetParam();
    std::u16string units = Units(c.length);
    // The units are all letters from a to z, so narrowing them to char loses nothing.
    std::string bytes(units.begin(), units.end());
    // A generic lambda, since the three forms are separate types. Reading index c.length checks
    // the zero that follows the text.
    auto check = [&](const auto& s) {
        EXPECT_EQ(s.Length(), c.length);
        EXPECT_EQ(s.Kind(), c.kind);
        EXPECT_EQ(s.BlockSize(), c.blockSize);
        EXPECT_EQ(s[c.length], 0);
        EXPECT_EQ(s.ToStdU16(), units);
    };
    switch (c.form)
    {
    case 0:
        check(YString(std::u16string_view(units)));
        check(YString(bytes.c_str()));
        break;
    case 1:
        check(YShortString(std::u16string_view(units)));
        check(YShortString(bytes.c_str()));
        break;
    default:
        check(YCompactString(std::u16string_view(units)));
        check(YCompactString(bytes.c_str()));
        break;
    }
}

// The cases sit on both sides of each limit: 59 units are inline in a YString and 60 need a block.
// Length 0 is Inline here, because only a default-constructed string is the empty literal.
INSTANTIATE_TEST_SUITE_P(Sizes, YStringKindTest,
                         testing::Values(KindCase{0, 0, YStringKind::Inline, 0}, KindCase{0, 59, YStringKind::Inline, 0},
                                         KindCase{0, 60, YStringKind::Shared, 256},
                                         KindCase{0, 123, YStringKind::Shared, 256},
                                         KindCase{0, 124, YStringKind::Shared, 512},
                                         KindCase{1, 23, YStringKind::Inline, 0},
                                         KindCase{1, 24, YStringKind::Shared, 64}, KindCase{2, 3, YStringKind::Inline, 0},
                                         KindCase{2, 4, YStringKind::Shared, 32}));

TEST(YStringTest, CopyOfLiteralKeepsPointerAndWritingWidensOnlyTheCopy)
{
    static const char kText[] = "gain";
    YString a = YString::FromLiteral(kText);
    YString b(a);
    YShortString c(a);
    YCompactString d(a);
    EXPECT_EQ(b.LiteralBytes(), kText);
    EXPECT_EQ(c.LiteralBytes(), kText);
    EXPECT_EQ(d.LiteralBytes(), kText);
    // A literal's bytes are not writable through the string, so asking for writable units first
    // widens them into b itself; a and the array stay as they were.
    b.WritableUnits()[0] = u'G';
    EXPECT_EQ(b.Kind(), YStringKind::Inline);
    EXPECT_EQ(b, "Gain");
    EXPECT_EQ(a.Kind(), YStringKind::Literal);
    EXPECT_EQ(a, "gain");
    // Detach alone also ends the literal state, even though nothing is written.
    d.Detach();
    EXPECT_EQ(d.Kind(), YStringKind::Shared); // four characters do not fit three inline units
    EXPECT_EQ(d.BlockSize(), 32);
    EXPECT_EQ(d, "gain");
}

// Holders count, not copies made: the inner scope raises the count to 3 and its end takes it back
// to 2.
TEST(YStringTest, CopyOfLongTextSharesTheBlock)
{
    YString a = Make<YString>(100);
    YString b(a);
    EXPECT_EQ(b.Kind(), YStringKind::Shared);
    EXPECT_EQ(b.Units(), a.Units());
    EXPECT_EQ(a.ShareCount(), 2);
    {
        YString c = b;
        EXPECT_EQ(a.ShareCount(), 3);
    }
    EXPECT_EQ(a.ShareCount(), 2);
    // Assigning over a holder releases its share, which leaves a as the only one.
    b = YString();
    EXPECT_EQ(a.ShareCount(), 1);
}

TEST(YStringTest, CopyOfShortenedSharedTextIsInline)
{
    YString a = Make<YString>(100);
    // Shortening keeps the text in its block. The copy is chosen by length instead: 40 units fit
    // the inline room of 59, so b takes the units and no share.
    a.CommitLength(40);
    EXPECT_EQ(a.Kind(), YStringKind::Shared);
    YString b(a);
    EXPECT_EQ(b.Kind(), YStringKind::Inline);
    EXPECT_EQ(b.Length(), 40);
    EXPECT_EQ(a.ShareCount(), 1);
    EXPECT_EQ(b.ToStdU16(), Units(40));
}

TEST(YStringTest, CopyBetweenForms)
{
    // 30 units are inline in a YString but exceed the 23 of a YShortString, so the copy needs a
    // block of its own. Copying back goes inline again and takes no share of it.
    YString a = Make<YString>(30);
    ASSERT_EQ(a.Kind(), YStringKind::Inline);
    YShortString s(a);
    EXPECT_EQ(s.Kind(), YStringKind::Shared);
    EXPECT_EQ(s.BlockSize(), 128);
    EXPECT_EQ(s.ShareCount(), 1);
    YString back(s);
    EXPECT_EQ(back.Kind(), YStringKind::Inline);
    EXPECT_EQ(s.ShareCount(), 1);
    EXPECT_EQ(back, a);

    // A long shared text is shared across forms as well.
    YString big = Make<YString>(200);
    YCompactString c(big);
    EXPECT_EQ(c.Units(), big.Units());
    EXPECT_EQ(big.ShareCount(), 2);

    // Assign and operator= share across forms just as the constructor does, so each further holder
    // adds one to the count.
    YCompactString d;
    d.Assign(big);
    EXPECT_EQ(big.ShareCount(), 3);
    YShortString e;
    e = big;
    EXPECT_EQ(big.ShareCount(), 4);
}

TEST(YStringTest, ReleasingTheLastHolderFreesTheBlock)
{
    // Heap objects let the test choose the order: the first holder goes away first, and the text
    // must live on through the second.
    auto* a = new YString(Make<YString>(80));
    auto* b = new YString(*a);
    EXPECT_EQ(a->ShareCount(), 2);
    delete a;
    EXPECT_EQ(b->ShareCount(), 1);
    EXPECT_EQ(b->ToStdU16(), Units(80));
    delete b; // the leak checker tells whether the block was freed
}

TEST(YStringTest, SelfAssignmentChangesNothing)
{
    YString literal = YString::FromLiteral("abc");
    YString inlineText("abc");
    YString shared = Make<YString>(90);
    YString other(shared);
    const char16_t* block = shared.Units();
    // Through the alias, source and target are the same object. The shared case must end with the
    // same block and a count of 2, so release and retain have to balance.
    YString* alias = &literal;
    literal = *alias;
    alias = &inlineText;
    inlineText = *alias;
    alias = &shared;
    shared = *alias;
    EXPECT_EQ(literal.Kind(), YStringKind::Literal);
    EXPECT_EQ(literal, "abc");
    EXPECT_EQ(inlineText.Kind(), YStringKind::Inline);
    EXPECT_EQ(inlineText, "abc");
    EXPECT_EQ(shared.Units(), block);
    EXPECT_EQ(shared.ShareCount(), 2);
}

// A move hands over the block without a new share, so the address stays and the count is 1. The
// source goes back to the empty literal and can still be queried.
TEST(YStringTest, MoveLeavesSourceEmpty)
{
    YString a = Make<YString>(100);
    const char16_t* block = a.Units();
    YString b(std::move(a));
    EXPECT_EQ(b.Units(), block);
    EXPECT_EQ(b.ShareCount(), 1);
    EXPECT_EQ(a.Kind(), YStringKind::Literal); // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(a.Length(), 0);
    YString c("short");
    c = std::move(b);
    EXPECT_EQ(c.Units(), block);
    YString d("xyz");
    // Inline units live in the object and have no block to hand over; the text has to arrive all
    // the same.
    YString e(std::move(d));
    EXPECT_EQ(e, "xyz");
    EXPECT_EQ(e.Kind(), YStringKind::Inline);
}

TEST(YStringTest, AssignAsciiCopies)
{
    YString s = Make<YString>(100);
    YString other(s);
    // The new text replaces the share in the block, so the count seen by other drops to 1, and six
    // characters fit inline.
    s.AssignAscii("volume");
    EXPECT_EQ(s.Kind(), YStringKind::Inline);
    EXPECT_EQ(s, "volume");
    EXPECT_EQ(other.ShareCount(), 1);
}

TEST(YStringTest, DetachCopiesOnlyWhenShared)
{
    YString a = Make<YString>(100);
    const char16_t* block = a.Units();
    // A sole holder already owns its block, so Detach leaves the address alone.
    a.Detach();
    EXPECT_EQ(a.Units(), block);

    YString b(a);
    b.Detach();
    EXPECT_NE(b.Units(), block);
    EXPECT_EQ(b.Kind(), YStringKind::Shared);
    EXPECT_EQ(b.ShareCount(), 1);
    EXPECT_EQ(a.ShareCount(), 1);
    EXPECT_EQ(b, a);

    YString c(a);
    // Only c gets shorter; a still reports 100, so the length belongs to each string and not to
    // the shared block.
    c.CommitLength(10); // shortened holder: the detached copy goes inline
    EXPECT_EQ(a.Length(), 100);
    c.Detach();
    EXPECT_EQ(c.Kind(), YStringKind::Inline);
    EXPECT_EQ(c.ToStdU16(), Units(10));
}

TEST(YStringTest, WritingOneHolderLeavesTheOthers)
{
    YString a = Make<YString>(100);
    YString b(a);
    // WritableUnits detaches before it returns the pointer; without that, the write would show up
    // in a as well.
    b.WritableUnits()[0] = u'Z';
    EXPECT_EQ(a[0], u'a');
    EXPECT_EQ(b[0], u'Z');
    EXPECT_EQ(a.ShareCount(), 1);
    EXPECT_EQ(b.ShareCount(), 1);
}

TEST(YStringTest, SetLengthOnInlineBelowRoomChangesNothing)
{
    YString s = Make<YString>(30);
    const std::u16string before = s.ToStdU16();
    // SetLength asks for room and is no plain cut: an inline text of 30 keeps its length when 10
    // are asked for.
    s.SetLength(10);
    EXPECT_EQ(s.Kind(), YStringKind::Inline);
    EXPECT_EQ(s.Length(), 30);
    EXPECT_EQ(s.ToStdU16(), before);
    s.SetLength(59);
    EXPECT_EQ(s.Kind(), YStringKind::Inline);
}

TEST(YStringTest, SetLengthOnInlineBeyondRoomMovesToBlock)
{
    YString s = Make<YString>(10);
    // The move to a block carries the 10 units and their zero along. Only the room grows, and
    // Length stays 10 until a commit.
    s.SetLength(200);
    EXPECT_EQ(s.Kind(), YStringKind::Shared);
    EXPECT_EQ(s.BlockSize(), 512);
    EXPECT_EQ(s.Length(), 10);
    EXPECT_EQ(s.ToStdU16(), Units(10));
    EXPECT_EQ(s[10], 0);

    YString t = Make<YString>(10);
    t.SetLength(60);
    EXPECT_EQ(t.Kind(), YStringKind::Shared);
    EXPECT_EQ(t.BlockSize(), 256);

    YShortString u = Make<YShortString>(5);
    u.SetLength(23);
    EXPECT_EQ(u.Kind(), YStringKind::Inline);
    u.SetLength(24);
    EXPECT_EQ(u.Kind(), YStringKind::Shared);
    EXPECT_EQ(u.BlockSize(), 64);
}

// A block with one holder is reused whenever it is large enough: 123 units still fit 256 bytes,
// while 1000 need 2048. Asking for less afterwards neither cuts the text nor gives memory back.
TEST(YStringTest, SetLengthOnPrivateBlockGrowsButNeverShrinks)
{
    YString s = Make<YString>(100);
    const char16_t* block = s.Units();
    s.SetLength(5);
    EXPECT_EQ(s.Units(), block);
    EXPECT_EQ(s.Length(), 100);
    EXPECT_EQ(s.BlockSize(), 256);
    s.SetLength(123);
    EXPECT_EQ(s.BlockSize(), 256);
    s.SetLength(1000);
    EXPECT_EQ(s.BlockSize(), 2048);
    EXPECT_EQ(s.Length(), 100);
    EXPECT_EQ(s.ToStdU16(), Units(100));
    s.SetLength(10);
    EXPECT_EQ(s.BlockSize(), 2048);
}

TEST(YStringTest, SetLengthOnSharedBlockCopiesAndCuts)
{
    YString a = Make<YString>(100);
    YString b(a);
    // A shared block cannot be resized in place, so b makes its own copy, limited to the 5 units
    // asked for. Here SetLength does cut the text, unlike with a sole holder.
    b.SetLength(5);
    EXPECT_EQ(b.Kind(), YStringKind::Inline);
    EXPECT_EQ(b.Length(), 5);
    EXPECT_EQ(b.ToStdU16(), Units(5));
    EXPECT_EQ(a.Length(), 100);
    EXPECT_EQ(a.ToStdU16(), Units(100));
    EXPECT_EQ(a.ShareCount(), 1);

    YString c(a);
    // With more room than text the copy keeps all 100 units, and 300 units call for a 1024-byte
    // block.
    c.SetLength(300);
    EXPECT_EQ(c.Kind(), YStringKind::Shared);
    EXPECT_EQ(c.BlockSize(), 1024);
    EXPECT_EQ(c.Length(), 100);
    EXPECT_EQ(c, a);
    EXPECT_EQ(a.ShareCount(), 1);
}

TEST(YStringTest, SetLengthOnLiteralWidens)
{
    static const char kText[] = "abcdefgh";
    YString a = YString::FromLiteral(kText);
    // Widening a literal copies no more than the length asked for, so "abcdefgh" becomes "abc".
    a.SetLength(3);
    EXPECT_EQ(a.Kind(), YStringKind::Inline);
    EXPECT_EQ(a, "abc");
    YString b = YString::FromLiteral(kText);
    b.SetLength(100);
    EXPECT_EQ(b.Kind(), YStringKind::Shared);
    EXPECT_EQ(b.BlockSize(), 256);
    EXPECT_EQ(b, "abcdefgh");
    YString c = YString::FromLiteral(kText);
    // A negative length counts as 0.
    c.SetLength(-4);
    EXPECT_EQ(c.Kind(), YStringKind::Inline);
    EXPECT_EQ(c.Length(), 0);
}

TEST(YStringTest, AppendThroughSetLengthAndCommit)
{
    YString s("ab");
    // The order matters. 70 units exceed the inline room, so SetLength moves the text to a block,
    // and a pointer fetched before it would still aim at the old place. Length remains 2 until
    // CommitLength makes the written units part of the text.
    s.SetLength(70);
    char16_t* units = s.WritableUnits();
    for (int32_t i = 2; i < 70; ++i)
        units[i] = u'x';
    s.CommitLength(70);
    EXPECT_EQ(s.Length(), 70);
    EXPECT_EQ(s[0], u'a');
    EXPECT_EQ(s[69], u'x');
    EXPECT_EQ(s[70], 0);
}

// Equality looks at the characters alone, whatever the kind, form or room of the two sides.
TEST(YStringTest, EqualityAcrossKindsAndForms)
{
    YString lit = YString::FromLiteral("hello");
    YString wide(u"hello");
    YCompactString compact(u"hello");
    EXPECT_EQ(lit, wide);
    EXPECT_EQ(wide, compact);
    EXPECT_EQ(compact, lit);
    EXPECT_FALSE(lit == YString("hell"));
    EXPECT_FALSE(lit == YString("hellO"));
    EXPECT_EQ(YString(), YString(""));
    // Whole 16-bit units are compared: U+0100 equals itself and differs from the byte 0x01, which
    // widens to U+0001.
    EXPECT_TRUE(YString(u"\u0100") == u"\u0100");
    EXPECT_FALSE(YString(u"\u0100") == "\x01");
}

TEST(YStringTest, CopiesLiveOnDifferentThreads)
{
    // 500 units lie in a block, so each copy below changes one count from four threads at once. A
    // lost update would leave the final count off 1 or free the block too early.
    YString shared = Make<YString>(500);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            // Every seventh copy also writes, which mixes detaching with plain copy and release;
            // the shared text must keep its first letter.
            for (int i = 0; i < 2000; ++i)
            {
                YString copy(shared);
                if (i % 7 == 0)
                    copy.WritableUnits()[0] = u'#';
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared.ShareCount(), 1);
    EXPECT_EQ(shared[0], u'a');
}

TEST(YStringTest, BlockSizeRuleAndItsLimit)
{
    struct SizeCase
    {
        int32_t units;
        int32_t bytes;
    };
    // The rows agree with 2 * (units + 1) + 8 bytes rounded up to a power of two: 123 units give
    // exactly 256, and 124 give 258 and so 512.
    const SizeCase cases[] = {{0, 16}, {3, 16}, {4, 32}, {11, 32}, {24, 64}, {27, 64}, {60, 256},
                              {123, 256}, {124, 512}, {YStringBlock::kMaxUnits, 1 << 30}};
    for (const SizeCase& c : cases)
        EXPECT_EQ(YStringBlock::SizeFor(c.units), c.bytes) << c.units;
    try
    {
        // One unit past the limit throws from the size calculation itself, so no block is
        // requested first.
        YStringBlock::SizeFor(YStringBlock::kMaxUnits + 1);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.Message(), "Out of memory.");
        EXPECT_EQ(e.Code(), 0);
    }
}
