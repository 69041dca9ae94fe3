/*
 * Exercises the registry that maps tag and type names to factories: the hash that picks a bucket,
 * the sorted order inside a bucket, lookup without regard to case, and who deletes the factories.
 * Stub factories stand in for real ones and count their destruction in s_deleted, while
 * NamesInBucket searches for colliding names so that one bucket can be filled on purpose. The last
 * test works on the process-wide registry and module hooks instead of a local registry, and resets
 * those hooks when it ends.
 */
#include "gui/description/YGuiTypeRegistry.h"

#include "foundation/text/YTextCompare.h"
#include "gui/windows/YWindowsModule.h"
#include "runtime/module/YGUIResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Shared by both stub factory classes. Registries in several tests delete stubs in the same
// process, so a test that reads the counter must set it to zero first.
int32_t s_deleted = 0;

class YTestFactory : public YGuiElementFactory
{
public:
    explicit YTestFactory(const char* name) : YGuiElementFactory(YString(name)) {}
    ~YTestFactory() override { ++s_deleted; }
    void Create(YControl&, YXMLNode&, bool) const override {}
};

/// Names of the form "n<i>" that fall into the given element bucket.
std::vector<std::string> NamesInBucket(int32_t bucket, size_t count)
{
    std::vector<std::string> names;
    // The loop ends only when enough names have been found, so the bucket must be one that
    // ElementBucketOf can return.
    for (int32_t i = 0; names.size() < count; ++i)
    {
        std::string name(1, 'n');
        name += std::to_string(i);
        if (YGuiTypeRegistry::ElementBucketOf(YString(name.c_str())) == bucket)
            names.push_back(name);
    }
    return names;
}

// Returns the names in stored order, so that a comparison checks order as well as content. Each
// UTF-16 unit is cut to one char, which keeps ASCII names such as "n12" intact but no others.
std::vector<std::string> BucketNames(const YGuiTypeRegistry::Bucket& bucket)
{
    std::vector<std::string> names;
    for (const YGuiTypeFactory* factory : bucket)
    {
        std::string name;
        for (char16_t c : factory->GetName().ToStdU16())
            name.push_back(static_cast<char>(c));
        names.push_back(name);
    }
    return names;
}

// Create yields null, so this stub serves registration and lookup only.
class YTestValueFactory : public YGuiValueFactory
{
public:
    explicit YTestValueFactory(const char* name) : YGuiValueFactory(YString(name)) {}
    ~YTestValueFactory() override { ++s_deleted; }
    std::unique_ptr<YValue> Create(YXMLNode&) const override { return nullptr; }
};

} // namespace

TEST(YGuiTypeRegistryTest, BucketsComeFromTheNameHash)
{
    EXPECT_EQ(NameHash(YString("type")), 0x3165b05du);
    for (const char* name : {"grid", "occupyborder", "repeaterbutton", "menubar"})
        EXPECT_EQ(YGuiTypeRegistry::ElementBucketOf(YString(name)), 17) << name;
    // Only the low three bits have to agree here: element buckets 2, 10 and 18 would all pass,
    // since each gives 2 under the mask.
    for (const char* name : {"int", "percents", "frequencylinear", "volume", "stdcursor", "language", "captiontype"})
        EXPECT_EQ(YGuiTypeRegistry::ElementBucketOf(YString(name)) & 7, 2) << name;
    EXPECT_EQ(YGuiTypeRegistry::ElementBucketOf(YString()), 0);
    // Upper and lower case must land in the same bucket (17, as for "grid" above); otherwise a
    // lookup that ignores case would search the wrong bucket and miss.
    EXPECT_EQ(YGuiTypeRegistry::ElementBucketOf(YString("GRID")), 17);
}

TEST(YGuiTypeRegistryTest, FactoriesAreFoundIgnoringCaseInTheirOwnTable)
{
    s_deleted = 0;
    {
        YGuiTypeRegistry registry;
        registry.RegisterElement(new YTestFactory("grid"));
        registry.RegisterElement(new YTestFactory("menubar"));
        registry.RegisterValueType(new YTestValueFactory("double"));
        EXPECT_EQ(registry.GetElementCount(), 2);
        EXPECT_EQ(registry.GetValueTypeCount(), 1);
        ASSERT_NE(registry.FindElement(YString("GrId")), nullptr);
        EXPECT_EQ(registry.FindElement(YString("GrId"))->GetName(), YString("grid"));
        YXMLNode element(nullptr, YString("MENUBAR"));
        // Find takes the name from the element's tag, so MENUBAR must lead to the very factory
        // registered as menubar.
        EXPECT_EQ(registry.Find(element), registry.FindElement(YString("menubar")));
        // Elements and value types are kept apart: "double" is registered as a value type only, so
        // the element lookup must miss it.
        EXPECT_EQ(registry.FindElement(YString("double")), nullptr);
        EXPECT_NE(registry.FindValueType(YString("Double")), nullptr);
        EXPECT_EQ(registry.FindElement(YString()), nullptr);
        EXPECT_EQ(registry.FindValueType(YString()), nullptr);
        EXPECT_EQ(registry.FindElement(YString("panel")), nullptr);
    }
    // The registry has gone out of scope and deleted what it was given: two element factories and
    // one value factory.
    EXPECT_EQ(s_deleted, 3);
}

TEST(YGuiTypeRegistryTest, SmallBucketsStaySortedWithEqualNamesFirst)
{
    std::vector<std::string> names = NamesInBucket(5, 4);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareNoCase(YString(a.c_str()), YString(b.c_str())) < 0;
    });
    YGuiTypeRegistry::Bucket bucket;
    // Traced with the sorted names 0 to 3: name 2 enters the empty bucket at 0, name 0 goes before
    // it at 0, and name 3 goes after both at 2. A second name 2 then meets 0, 2, 3 and lands at 1,
    // ahead of its equal.
    EXPECT_EQ(YGuiTypeRegistry::InsertSorted(bucket, new YTestFactory(names[2].c_str())), 0);
    EXPECT_EQ(YGuiTypeRegistry::InsertSorted(bucket, new YTestFactory(names[0].c_str())), 0);
    EXPECT_EQ(YGuiTypeRegistry::InsertSorted(bucket, new YTestFactory(names[3].c_str())), 2);
    auto* equal = new YTestFactory(names[2].c_str());
    EXPECT_EQ(YGuiTypeRegistry::InsertSorted(bucket, equal), 1);
    EXPECT_EQ(bucket[1], equal);
    bucket.Clear(false, true);
}

TEST(YGuiTypeRegistryTest, LargeBucketsStillInsertInOrder)
{
    std::vector<std::string> names = NamesInBucket(9, 12);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareNoCase(YString(a.c_str()), YString(b.c_str())) < 0;
    });
    YGuiTypeRegistry registry;
    // Every other name first, so that the rest land between stored names.
    for (size_t i = 0; i < names.size(); i += 2)
        registry.RegisterElement(new YTestFactory(names[i].c_str()));
    // Names 1, 3, 5, 7 and 9 fall between two stored neighbours, and name 11 goes behind them all.
    for (size_t i = 1; i < names.size(); i += 2)
        registry.RegisterElement(new YTestFactory(names[i].c_str()));
    for (const std::string& name : names)
        ASSERT_NE(registry.FindElement(YString(name.c_str())), nullptr) << name;
    YGuiTypeRegistry::Bucket bucket;
    // Add appends without sorting. The names are already in order, which gives InsertSorted the
    // sorted bucket it relies on.
    for (const std::string& name : names)
        bucket.Add(new YTestFactory(name.c_str()));
    EXPECT_EQ(BucketNames(bucket), names);
    // Equal to the last: appended after it; equal to another: before it.
    auto* last = new YTestFactory(names.back().c_str());
    // An equal of the last entry is the exception to equals going first: with 12 entries stored it
    // gets position 12, behind its equal.
    EXPECT_EQ(YGuiTypeRegistry::InsertSorted(bucket, last), static_cast<int32_t>(names.size()));
    auto* middle = new YTestFactory(names[5].c_str());
    const int32_t at = YGuiTypeRegistry::InsertSorted(bucket, middle);
    EXPECT_EQ(bucket[at], middle);
    // The older equal entry must now be the direct neighbour behind the new one.
    EXPECT_EQ(CompareNoCase(bucket[at + 1]->GetName(), middle->GetName()), 0);
    // A first index of 3 beyond a last index of 2 is an empty range, which has no position to
    // offer.
    EXPECT_EQ(YGuiTypeRegistry::FindInsertPosition(3, 2, bucket, middle, true), -1);
    bucket.Clear(false, true);
}

TEST(YGuiTypeRegistryTest, TheSharedRegistryIsBuiltOnceAndGoesWithTheLastModule)
{
    YWindowsModule::Install();
    YModule* const module = YModuleGet(YString("registry"));
    // Alone, nothing has built the registry yet; in one process with the other tests an earlier
    // one may have, and then the module's road below must find that same registry.
    YGuiTypeRegistry* const earlier = YGuiTypeRegistry::GetShared();
    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1)
    {
        EXPECT_EQ(earlier, nullptr);
    }
    YGUIResources::Get().EnsureTypeRegistry();
    YGuiTypeRegistry* const registry = YGuiTypeRegistry::GetShared();
    ASSERT_NE(registry, nullptr);
    if (earlier != nullptr)
    {
        EXPECT_EQ(registry, earlier);
    }
    YGUIResources::Get().EnsureTypeRegistry();
    EXPECT_EQ(YGuiTypeRegistry::GetShared(), registry);
    module->AddRef();
    // Gives back the reference taken just above. The shared registry goes with this release, so
    // the registry and earlier pointers must not be used after it.
    YModuleDecRef(module);
    EXPECT_EQ(YGuiTypeRegistry::GetShared(), nullptr);
    // These hooks are process-wide; resetting them keeps this test's setup from reaching tests
    // that run later.
    YModule::SetFactory(nullptr);
    YModule::SetFontLibraryHooks(nullptr, nullptr);
    YGUIResources::SetTypeRegistryFactory(nullptr, nullptr);
}
