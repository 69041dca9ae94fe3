/*
 * Follows the shared YGUIResources object through the life of the modules that use it. A test
 * first registers a text source, an embedded image or a registry factory, then creates modules,
 * looks at what the shared object offers, and releases the modules again. Resources appear with
 * the first module and go with the last one, so the order of registering, creating and releasing
 * matters in each test.
 */
#include "runtime/module/YGUIResources.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGlobalLock.h"
#include "runtime/module/YEmbeddedResources.h"
#include "runtime/module/YModule.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A key between triple braces is replaced by the text of that key. The rows cover nested,
// unclosed, unknown and circular references. The pair of null pointers marks the end of the table
// and has to stay last.
const YGUITextEntry kTexts[] = {
    {"A", "x{{{B}}}y"},
    {"B", "z"},
    {"Open", "before {{{B"},
    {"Self", "<{{{Self}}}>"},
    {"Ping", "p{{{Pong}}}"},
    {"Pong", "q{{{Ping}}}"},
    {"Wide", "{{{Wide}}}{{{Wide}}}{{{Wide}}}{{{Wide}}}{{{Wide}}}{{{Wide}}}{{{Wide}}}{{{Wide}}}"},
    {"Missing", "[{{{Nowhere}}}]"},
    {"B", "replaced"},
    {"Rebuilt", "{{{Brace}}}}}}"},
    {"Brace", "{{{Rebuilt"},
    {nullptr, nullptr},
};

/// The file form of a library with one resource holding the text.
std::vector<uint8_t> MakeImage(const std::string& content)
{
    YXMLNode root(nullptr, YString("library"));
    auto* list = new YXMLNode(&root, YString("resources"));
    auto* node = new YXMLNode(list, YString("resource"));
    node->SetAttribute(YXMLAttributeKey::FromLiteral("id"), YVariant(YString("text")));
    // Offsets count from the start of the content, which follows the description, so the single
    // resource begins at 0.
    node->SetAttribute(YXMLAttributeKey::FromLiteral("offset"), YVariant(int32_t{0}));
    node->SetAttribute(YXMLAttributeKey::FromLiteral("size"), YVariant(static_cast<int32_t>(content.size())));
    YMemoryStream description;
    root.Save(description, true);
    // The image starts with a 12-byte header: bytes 0 to 3 stay zero, 4 to 7 take the size of the
    // description and 8 to 11 the size of the content. The description and the content follow in
    // that order.
    std::vector<uint8_t> image(12, 0);
    // Stores four bytes, lowest first: a size of 14 becomes 0E 00 00 00.
    const auto put = [&](size_t at, int64_t value) {
        for (int i = 0; i < 4; ++i)
            image[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    };
    put(4, description.GetSize());
    put(8, static_cast<int64_t>(content.size()));
    image.insert(image.end(), description.GetData(), description.GetData() + description.GetSize());
    image.insert(image.end(), content.begin(), content.end());
    return image;
}

class YGUIResourcesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Registrations are shared by all tests and may point into a test's local image, so they
        // are dropped before the next test starts.
        YEmbeddedResources::Reset();
        // The global lock is active while a module exists, so this also catches a test that forgot
        // to release one.
        EXPECT_FALSE(IsGlobalLockActive());
    }
};

} // namespace

TEST_F(YGUIResourcesTest, TextsResolveTheirReferences)
{
    YEmbeddedResources::RegisterTextSource(kTexts);
    YModule* const module = YModuleGet(YString("texts"));
    YGUIResources& resources = YGUIResources::Get();
    // A later pair with the same key replaces the earlier text.
    EXPECT_EQ(resources.GetText(YString("A")), YString("xreplacedy"));
    // Keys are found regardless of letter case.
    EXPECT_EQ(resources.GetText(YString("a")), YString("xreplacedy"));
    EXPECT_EQ(resources.GetText(YString("Open")), YString("before {{{B"));
    // A reference to an unknown key disappears and leaves only the text around it, while the
    // unclosed braces above stay as they were written.
    EXPECT_EQ(resources.GetText(YString("Missing")), YString("[]"));
    EXPECT_EQ(resources.GetText(YString("Unknown")), YString());
    YModuleDecRef(module);
    // The texts go with the last module, but the shared object itself can still be asked.
    EXPECT_EQ(resources.GetText(YString("A")), YString());
}

TEST_F(YGUIResourcesTest, TextsThatReferToThemselvesEnd)
{
    YEmbeddedResources::RegisterTextSource(kTexts);
    YModule* const module = YModuleGet(YString("texts"));
    YGUIResources& resources = YGUIResources::Get();
    // Each level adds one "<" and one ">" around the next, and the reference at the limit becomes
    // empty. With a limit of 3 the result would be "<<<>>>".
    std::u16string self(YGUIResources::kMaxTextDepth, u'<');
    self += std::u16string(YGUIResources::kMaxTextDepth, u'>');
    EXPECT_EQ(resources.GetText(YString("Self")).ToStdU16(), self);
    const std::u16string ping = resources.GetText(YString("Ping")).ToStdU16();
    // Each level adds one letter, p and q in turn, so the length equals the depth limit.
    EXPECT_EQ(ping.size(), static_cast<size_t>(YGUIResources::kMaxTextDepth));
    EXPECT_EQ(ping.substr(0, 4), u"pqpq");
    // This text consists only of eight references to itself. Nothing is left once they are cut
    // off, but following each of them would multiply the work by eight at every level.
    EXPECT_TRUE(resources.GetText(YString("Wide")).IsEmpty());
    // Brace supplies "{{{Rebuilt" and the three braces left over close it. The reference formed
    // this way stays as text, since a replaced result is not searched again.
    EXPECT_EQ(resources.GetText(YString("Rebuilt")), YString("{{{Rebuilt}}}"));
    YModuleDecRef(module);
}

TEST_F(YGUIResourcesTest, WithoutATextSourceEveryKeyIsEmpty)
{
    YModule* const module = YModuleGet(YString("no texts"));
    EXPECT_TRUE(YGUIResources::Get().GetText(YString("A")).IsEmpty());
    YModuleDecRef(module);
}

TEST_F(YGUIResourcesTest, TheEmbeddedImageIsLoadedInPlaceByTheFirstModuleOnly)
{
    const std::vector<uint8_t> image = MakeImage("embedded bytes");
    YEmbeddedResources::Register(image.data(), static_cast<int32_t>(image.size()));
    EXPECT_EQ(YEmbeddedResources::GetRegistrationCount(), 1);
    YResourceLibrary& library = YGUIResources::Get().GetResourceLibrary();
    YModule* const first = YModuleGet(YString("first"));
    ASSERT_TRUE(library.Contains(YString("TEXT")));
    const uint8_t* const data = library.GetData().Data();
    // The content is the 14 characters at the end of the image. The pointer leads into the image
    // itself and not to a copy, so the image has to outlive the modules.
    EXPECT_EQ(data, image.data() + image.size() - 14);
    YModule* const second = YModuleGet(YString("second"));
    EXPECT_EQ(library.GetData().Data(), data);
    EXPECT_EQ(library.GetResourceCount(), 1);
    // Releasing the first module does not unload the library while the second one lives; the count
    // is 0 only after both are gone.
    YModuleDecRef(first);
    YModuleDecRef(second);
    EXPECT_EQ(library.GetResourceCount(), 0);
    // A new first module loads it again.
    YModule* const again = YModuleGet(YString("again"));
    EXPECT_TRUE(library.Contains(YString("text")));
    EXPECT_TRUE(IsGlobalLockActive());
    YModuleDecRef(again);
}

TEST_F(YGUIResourcesTest, ADamagedImageKeepsTheModuleFromBeingCreated)
{
    std::vector<uint8_t> image = MakeImage("embedded bytes");
    // The header still announces 14 bytes of content, but only 11 are left.
    image.resize(image.size() - 3);
    YEmbeddedResources::Register(image.data(), static_cast<int32_t>(image.size()));
    EXPECT_THROW(YModuleGet(YString("damaged")), YException);
    // A failed creation must leave nothing behind: neither a module that can be found by name nor
    // an active global lock.
    EXPECT_EQ(YModuleFind(YString("damaged")), nullptr);
    EXPECT_FALSE(IsGlobalLockActive());
}

namespace
{
// The factory functions take no context argument, so they report through these counters. The test
// sets them to zero first, which keeps it independent of earlier runs.
int32_t s_registriesBuilt = 0;
int32_t s_registriesDestroyed = 0;
// Only the address matters, as a recognisable stand-alone registry object.
int s_registry = 0;
void* BuildRegistry()
{
    ++s_registriesBuilt;
    return &s_registry;
}
void DestroyRegistry(void* registry)
{
    EXPECT_EQ(registry, &s_registry);
    ++s_registriesDestroyed;
}
} // namespace

TEST_F(YGUIResourcesTest, TheTypeRegistryIsBuiltOnFirstUseAndDeletedOnRelease)
{
    s_registriesBuilt = 0;
    s_registriesDestroyed = 0;
    YGUIResources::SetTypeRegistryFactory(&BuildRegistry, &DestroyRegistry);
    YModule* const module = YModuleGet(YString("registry"));
    YGUIResources& resources = YGUIResources::Get();
    // Setting a factory and creating a module builds nothing yet; the first EnsureTypeRegistry
    // does, and the second finds the registry already there.
    EXPECT_EQ(resources.GetTypeRegistry(), nullptr);
    resources.EnsureTypeRegistry();
    resources.EnsureTypeRegistry();
    EXPECT_EQ(resources.GetTypeRegistry(), &s_registry);
    EXPECT_EQ(s_registriesBuilt, 1);
    YModuleDecRef(module);
    EXPECT_EQ(s_registriesDestroyed, 1);
    EXPECT_EQ(resources.GetTypeRegistry(), nullptr);
    // The factory is static and TearDown does not clear it, so it is taken out here to keep it
    // from later tests.
    YGUIResources::SetTypeRegistryFactory(nullptr, nullptr);
}
