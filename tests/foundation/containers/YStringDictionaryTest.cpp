/*
 * Checks three hashed containers: a dictionary of values under text keys, one that owns objects
 * under text keys, and a map from pointers or integers to owned objects. A key's hash picks a
 * bucket and the search then stays inside that bucket, so several tests look at bucket counts and
 * bucket contents directly. Ownership is followed through a counter that Owned raises when built
 * and lowers when destroyed.
 */
#include "foundation/containers/YObjectDictionary.h"
#include "foundation/containers/YPointerMap.h"
#include "foundation/containers/YStringDictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

YString Text(const char16_t* text)
{
    return YString(std::u16string_view(text));
}

TEST(YStringDictionaryTest, FindOnANeverUsedDictionaryCreatesNothing)
{
    // Buckets appear with the first Set, so lookups and removals must cope with having none at
    // all.
    YStringDictionary<int64_t> dictionary;
    EXPECT_EQ(dictionary.Find(Text(u"Attack")), nullptr);
    EXPECT_EQ(dictionary.BucketCount(), 0);
    EXPECT_EQ(dictionary.Remove(Text(u"Attack")), 0);
    EXPECT_EQ(dictionary.Count(), 0);
}

TEST(YStringDictionaryTest, KeysIgnoreCaseButAccentsUsuallyMissTheBucket)
{
    YStringDictionary<YString> texts;
    texts.Set(Text(u"Attack"), Text(u"Attack time"));
    EXPECT_EQ(texts.BucketCount(), 32);
    const YString* found = texts.Find(YString::FromLiteral("ATTACK"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, "Attack time");

    // Upper and lower case of the accented letter share a bucket, so the differently cased lookup
    // succeeds. The unaccented spelling hashes elsewhere; the assertion on the hashes comes first
    // because a miss proves nothing about buckets if both spellings share one.
    texts.Set(Text(u"\u00c9lan"), Text(u"drive"));
    EXPECT_NE(texts.Find(Text(u"\u00c9LAN")), nullptr);
    ASSERT_NE(NameHash(Text(u"\u00c9lan")) & 31, NameHash(Text(u"Elan")) & 31);
    EXPECT_EQ(texts.Find(Text(u"Elan")), nullptr) << "equal keys in different buckets are not found";
}

TEST(YStringDictionaryTest, SettingAKeyTwiceStoresTwoEntries)
{
    YStringDictionary<int64_t> values;
    values.Set(Text(u"D_Attack"), 1);
    values.Set(Text(u"d_attack"), 2);
    EXPECT_EQ(values.Count(), 2);
    const int64_t* found = values.Find(Text(u"D_ATTACK"));
    ASSERT_NE(found, nullptr);
    // Which of two entries with equal keys is found is left open, so either value passes.
    EXPECT_TRUE(*found == 1 || *found == 2);
    EXPECT_EQ(values.Remove(Text(u"missing")), 0);
    EXPECT_EQ(values.Count(), 2) << "removing an absent key changes nothing";
    values.Remove(Text(u"D_Attack"));
    values.Remove(Text(u"D_Attack"));
    EXPECT_EQ(values.Count(), 0);
    EXPECT_EQ(values.Find(Text(u"D_Attack")), nullptr);
}

TEST(YStringDictionaryTest, BucketsMoveToTheHeapAndBackToTheirInlineRoom)
{
    YStringDictionary<int64_t> values;
    // Keys that all fall into one bucket.
    std::vector<YString> keys;
    // Tries the decimal texts of 0, 1, 2 and so on until five of them hash to bucket 7. With 32
    // buckets, the low five bits of the hash are the bucket index, hence the mask 31.
    for (int i = 0; keys.size() < 5; ++i)
    {
        YString key;
        key.FromInteger(i, 10, 0, u' ');
        if ((NameHash(key) & 31) == 7)
            keys.push_back(key);
    }
    for (size_t i = 0; i < keys.size(); ++i)
        values.Set(keys[i], static_cast<int64_t>(i));
    // A bucket has inline room for four entries, so the fifth moves it to the heap with capacity
    // 8. The reference stays good through the later Remove, which changes the bucket's storage but
    // not its place in the dictionary.
    const auto& bucket = values.BucketAt(7);
    EXPECT_EQ(bucket.Count(), 5);
    EXPECT_EQ(bucket.Capacity(), 8);
    for (int32_t i = 1; i < bucket.Count(); ++i)
        EXPECT_LE(CompareNoCase(bucket[i - 1].key, bucket[i].key), 0);
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const int64_t* found = values.Find(keys[i]);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, static_cast<int64_t>(i));
    }
    values.Remove(keys[2]);
    EXPECT_EQ(bucket.Capacity(), 4);
    // If the entries start within the bucket object's own bytes, they are no longer in a heap
    // block.
    const char* data = reinterpret_cast<const char*>(bucket.Data());
    const char* object = reinterpret_cast<const char*>(&bucket);
    EXPECT_TRUE(data >= object && data < object + sizeof(bucket)) << "back in the inline room";
    EXPECT_EQ(*values.Find(keys[4]), 4);
}

TEST(YStringDictionaryTest, ManyEntriesAndClear)
{
    YStringDictionary<YString> texts;
    for (int i = 0; i < 1000; ++i)
    {
        YString key(u"key number ");
        YString number;
        number.FromInteger(i, 10, 0, u' ');
        key.Append(number);
        texts.Set(key, number);
    }
    EXPECT_EQ(texts.Count(), 1000);
    const YString* found = texts.Find(Text(u"KEY NUMBER 765"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, "765");
    // Clearing gives up the buckets too, so the Set that follows has to create them again. Both
    // values of the second flag end with a bucket count of 0.
    texts.Clear(false, false);
    EXPECT_EQ(texts.Count(), 0);
    EXPECT_EQ(texts.BucketCount(), 0);
    EXPECT_EQ(texts.Find(Text(u"key number 1")), nullptr);
    texts.Set(Text(u"again"), Text(u"yes"));
    EXPECT_EQ(*texts.Find(Text(u"AGAIN")), "yes");
    texts.Clear(false, true);
    EXPECT_EQ(texts.BucketCount(), 0);
}

// Counts living instances in an integer supplied by the test. That integer must outlive each
// object, because the destructor writes to it.
class Owned
{
public:
    explicit Owned(int* live) : m_live(live) { ++*m_live; }
    virtual ~Owned() { --*m_live; }

private:
    int* m_live;
};

TEST(YObjectDictionaryTest, EntriesOwnTheirObjects)
{
    int live = 0;
    {
        YObjectDictionary<Owned> objects;
        objects.Set(Text(u"one"), new Owned(&live));
        objects.Set(Text(u"two"), new Owned(&live));
        objects.Set(Text(u"three"), new Owned(&live));
        EXPECT_EQ(live, 3);
        // With false the dictionary deletes the object along with the entry. With true, as for
        // "two" below, only the entry goes and the caller must delete the object, so the pointer
        // is fetched before the removal.
        objects.Remove(Text(u"ONE"), false);
        EXPECT_EQ(live, 2);
        Owned* kept = objects.Find(Text(u"two"));
        ASSERT_NE(kept, nullptr);
        objects.Remove(Text(u"two"), true);
        EXPECT_EQ(live, 2);
        delete kept;
        EXPECT_EQ(objects.Count(), 1);
        objects.Set(Text(u"four"), new Owned(&live));
    }
    EXPECT_EQ(live, 0) << "the destructor deletes the rest";

    YObjectDictionary<Owned> objects;
    // This object lives on the stack, so the dictionary must forget it before either goes out of
    // scope; deleting it would be undefined behaviour.
    Owned outside(&live);
    objects.Set(Text(u"outside"), &outside);
    objects.Clear(true, true);
    EXPECT_EQ(live, 1) << "forgetOnly keeps the objects";
    objects.Set(Text(u"inside"), new Owned(&live));
    objects.Clear(false, false);
    EXPECT_EQ(live, 1);
}

TEST(YPointerMapTest, PointerKeysFindTheirObjects)
{
    int live = 0;
    YPointerMap<const void*, Owned> map;
    map.SetCapacityPow2(32);
    EXPECT_EQ(map.BucketCount(), 32);
    // Only the addresses of these integers matter, as a hundred distinct keys; their contents are
    // never read.
    int anchors[100];
    for (int& anchor : anchors)
        map.Insert(&anchor, new Owned(&live));
    EXPECT_EQ(map.Count(), 100);
    EXPECT_EQ(live, 100);
    for (int& anchor : anchors)
        EXPECT_NE(map.Find(&anchor), nullptr);
    int other = 0;
    EXPECT_EQ(map.Find(&other), nullptr);
    // The hash uses the low 32 bits of the address, mixed with themselves shifted right by 7. For
    // example, 0x1000 gives 0x1000 ^ 0x20 = 0x1020.
    const auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&other));
    EXPECT_EQ((YPointerMap<const void*, Owned>::Hash(&other)), low ^ (low >> 7));
    map.Clear(false, false);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(map.BucketCount(), 0);
    EXPECT_EQ(map.Find(&anchors[0]), nullptr);
}

TEST(YPointerMapTest, IntegerKeysAndBucketCountChanges)
{
    int live = 0;
    YPointerMap<int32_t, Owned> map;
    map.Insert(-5, new Owned(&live));
    EXPECT_EQ(map.BucketCount(), 32) << "a map used without set-up gets the usual 32 buckets";
    map.Insert(37, new Owned(&live));
    map.Insert(5, new Owned(&live));
    EXPECT_NE(map.Find(-5), nullptr);
    EXPECT_NE(map.Find(37), nullptr);
    EXPECT_EQ(map.Find(6), nullptr);
    // The request for 3 is rounded up to the power of two 4. Shrinking destroys the objects in the
    // dropped buckets, so no lookup of the earlier keys may be expected to succeed afterwards.
    map.SetCapacityPow2(3);
    EXPECT_EQ(map.BucketCount(), 4);
    EXPECT_LT(live, 3) << "buckets beyond the new count went with their objects";
    map.Clear(false, true);
    EXPECT_EQ(live, 0);
}

} // namespace
