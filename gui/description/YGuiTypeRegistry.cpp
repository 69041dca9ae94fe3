#include "gui/description/YGuiTypeRegistry.h"

#include "foundation/core/YException.h"
#include "foundation/format/YFormatter.h"
#include "foundation/text/YTextCompare.h"
#include "gui/description/YGuiControlElements.h"
#include "gui/description/YGuiLayoutElements.h"
#include "gui/description/YGuiValueTypes.h"
#include "runtime/module/YGUIResources.h"

#include <iterator>
#include <memory>
#include <string>

namespace
{

// Tags of the language whose layouts and controls this build does not create yet.
const char* const kUnavailableElements[] = {
    "directorytree", "fileselector", "grapheditor",
    "signalgeneratoreditor",
};

template <size_t N> bool Listed(const char* const (&names)[N], YStringRef name) noexcept
{
    for (const char* listed : names)
    {
        const YStringRef text(listed, static_cast<int32_t>(std::char_traits<char>::length(listed)), YStringKind::Literal);
        if (text.Length() == name.Length() && CompareNoCase(text, name) == 0)
            return true;
    }
    return false;
}

[[noreturn]] void ThrowUnavailable(const char* message, YStringRef name)
{
    throw YException(YString(), YFormatter(YString::FromLiteral(message)).Arg(name), YException::kGeneral);
}

} // namespace

YGuiTypeRegistry::~YGuiTypeRegistry()
{
    for (Bucket& bucket : m_elements)
        bucket.Clear(false, true);
    for (Bucket& bucket : m_values)
        bucket.Clear(false, true);
    m_elementCount = 0;
    m_valueCount = 0;
}

YGuiTypeRegistry& YGuiTypeRegistry::Build()
{
    RegisterGuiLayoutElements(*this);
    RegisterGuiControlElements(*this);
    RegisterGuiValueTypes(*this);
    return *this;
}

int32_t YGuiTypeRegistry::ElementBucketOf(YStringRef name) noexcept
{
    // The final mixing steps of the name hash leave its low bits as ((g >> 11) ^ g) of the
    // intermediate value, which is what the buckets are made of.
    return static_cast<int32_t>(NameHash(name) & (kElementBuckets - 1));
}

int32_t YGuiTypeRegistry::RegisterElement(YGuiElementFactory* factory)
{
    std::unique_ptr<YGuiElementFactory> owned(factory);
    const int32_t index = InsertSorted(m_elements[ElementBucketOf(factory->GetName())], factory);
    owned.release();
    ++m_elementCount;
    return index;
}

int32_t YGuiTypeRegistry::RegisterValueType(YGuiValueFactory* factory)
{
    std::unique_ptr<YGuiValueFactory> owned(factory);
    const int32_t index = InsertSorted(m_values[ElementBucketOf(factory->GetName()) & (kValueBuckets - 1)], factory);
    owned.release();
    ++m_valueCount;
    return index;
}

int32_t YGuiTypeRegistry::InsertSorted(Bucket& bucket, YGuiTypeFactory* factory)
{
    const int32_t n = bucket.Count();
    const YString& name = factory->GetName();
    if (n <= 7)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            if (CompareNoCase(bucket[i]->GetName(), name) >= 0)
                return bucket.InsertAt(i, factory);
        }
        bucket.Add(factory);
        return n;
    }
    if (CompareNoCase(bucket[n - 1]->GetName(), name) <= 0)
    {
        bucket.Add(factory);
        return n;
    }
    const int32_t position = FindInsertPosition(0, n - 1, bucket, factory, true);
    return bucket.InsertAt(position, factory);
}

int32_t YGuiTypeRegistry::FindInsertPosition(int32_t first, int32_t last, const Bucket& bucket, const YGuiTypeFactory* factory,
                                             bool preferLast) noexcept
{
    if (last < first)
        return -1;
    if (last == first)
        return 0;
    const YString& name = factory->GetName();
    if (CompareNoCase(bucket[first]->GetName(), name) >= 0)
        return first;
    if (CompareNoCase(bucket[last]->GetName(), name) <= 0)
        return last;
    while (last >= first)
    {
        if (last == first + 1)
            return preferLast ? last : first;
        if (last == first)
            return first;
        const int32_t m = first + (last - first + 2) / 2 - 1;
        const int32_t c = CompareNoCase(bucket[m]->GetName(), name);
        if (c == 0)
            return m;
        if (c < 0)
            first = m;
        else
            last = m;
    }
    return -1;
}

YGuiTypeFactory* YGuiTypeRegistry::Lookup(const Bucket& bucket, YStringRef key) noexcept
{
    if (bucket.IsEmpty())
        return nullptr;
    int32_t low = 0;
    int32_t high = bucket.Count() - 1;
    while (high > low)
    {
        const int32_t m = low + (high - low + 2) / 2 - 1;
        const int32_t c = CompareNoCase(bucket[m]->GetName(), key);
        if (c == 0)
            return bucket[m];
        if (c < 0)
            low = m + 1;
        else
            high = m - 1;
        if (high < low)
            return nullptr;
    }
    return CompareNoCase(bucket[low]->GetName(), key) == 0 ? bucket[low] : nullptr;
}

YGuiElementFactory* YGuiTypeRegistry::FindElement(YStringRef tag) const noexcept
{
    // Only element factories are filed into the element table.
    return static_cast<YGuiElementFactory*>(Lookup(m_elements[ElementBucketOf(tag)], tag));
}

YGuiValueFactory* YGuiTypeRegistry::FindValueType(YStringRef type) const noexcept
{
    // Only value factories are filed into the value-type table.
    return static_cast<YGuiValueFactory*>(Lookup(m_values[ElementBucketOf(type) & (kValueBuckets - 1)], type));
}

YGuiElementFactory* YGuiTypeRegistry::Find(const YXMLNode& element) const
{
    const YString& tag = element.GetName();
    YGuiElementFactory* const factory = FindElement(tag);
    if (factory == nullptr && IsUnavailableElement(tag))
        ThrowUnavailable("GUI element type ({0}) is not available.", tag);
    return factory;
}

void YGuiTypeRegistry::CreateChildren(YControl& parent, YXMLNode& element, bool addToLayout) const
{
    // Layout and control elements create their children through here, so this depth bounds the
    // recursion that a description can cause (the registry is used on the GUI thread only).
    static int32_t s_depth = 0;
    struct Nesting
    {
        Nesting()
        {
            if (s_depth >= kMaxNesting)
                throw YException(YString(),
                                 YFormatter(YString::FromLiteral("GUI description nested deeper than {0} elements.")).ArgInt(kMaxNesting),
                                 YException::kGeneral);
            ++s_depth;
        }
        ~Nesting() { --s_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    } nesting;
    for (YXMLNode* child = element.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (const YGuiElementFactory* factory = Find(*child))
            factory->Create(parent, *child, addToLayout);
    }
}

std::unique_ptr<YValue> YGuiTypeRegistry::CreateValue(YXMLNode& element) const
{
    static const YXMLAttributeKey kTypeKey = YXMLAttributeKey::FromLiteral("type");
    const YString type = element.GetRequiredAttribute(kTypeKey).GetString();
    const YGuiValueFactory* const factory = FindValueType(type);
    return factory != nullptr ? factory->Create(element) : nullptr;
}

bool YGuiTypeRegistry::IsUnavailableElement(YStringRef tag) noexcept
{
    return Listed(kUnavailableElements, tag);
}

YGuiTypeRegistry* YGuiTypeRegistry::GetShared() noexcept
{
    return static_cast<YGuiTypeRegistry*>(YGUIResources::Get().GetTypeRegistry());
}

YGuiTypeRegistry& YGuiTypeRegistry::EnsureShared()
{
    YGUIResources& resources = YGUIResources::Get();
    resources.EnsureTypeRegistry();
    if (resources.GetTypeRegistry() == nullptr)
    {
        YGUIResources::SetTypeRegistryFactory(&BuildShared, &DestroyShared);
        resources.EnsureTypeRegistry();
    }
    return *static_cast<YGuiTypeRegistry*>(resources.GetTypeRegistry());
}

void* YGuiTypeRegistry::BuildShared()
{
    // A failure part-way frees what was registered and leaves no registry, so the next caller
    // tries again.
    auto registry = std::make_unique<YGuiTypeRegistry>();
    registry->Build();
    return registry.release();
}

void YGuiTypeRegistry::DestroyShared(void* registry) noexcept
{
    delete static_cast<YGuiTypeRegistry*>(registry);
}
