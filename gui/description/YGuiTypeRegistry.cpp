#include "gui/description/YGuiTypeRegistry.h"

#include "foundation/text/YTextCompare.h"
#include "runtime/module/YGUIResources.h"

#include <memory>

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
    // The element and value factories register here as the controls, layouts and value types of
    // the description language join the build; this build has none.
    return *this;
}

int32_t YGuiTypeRegistry::ElementBucketOf(YStringRef name) noexcept
{
    // The final mixing steps of the name hash leave its low bits as ((g >> 11) ^ g) of the
    // intermediate value, which is what the buckets are made of.
    return static_cast<int32_t>(NameHash(name) & (kElementBuckets - 1));
}

int32_t YGuiTypeRegistry::RegisterElement(YGuiTypeFactory* factory)
{
    std::unique_ptr<YGuiTypeFactory> owned(factory);
    const int32_t index = InsertSorted(m_elements[ElementBucketOf(factory->GetName())], factory);
    owned.release();
    ++m_elementCount;
    return index;
}

int32_t YGuiTypeRegistry::RegisterValueType(YGuiTypeFactory* factory)
{
    std::unique_ptr<YGuiTypeFactory> owned(factory);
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

YGuiTypeFactory* YGuiTypeRegistry::FindElement(YStringRef tag) const noexcept
{
    return Lookup(m_elements[ElementBucketOf(tag)], tag);
}

YGuiTypeFactory* YGuiTypeRegistry::FindValueType(YStringRef type) const noexcept
{
    return Lookup(m_values[ElementBucketOf(type) & (kValueBuckets - 1)], type);
}

YGuiTypeRegistry* YGuiTypeRegistry::GetShared() noexcept
{
    return static_cast<YGuiTypeRegistry*>(YGUIResources::Get().GetTypeRegistry());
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
