#include "runtime/module/YGUIResources.h"

#include "foundation/core/YCatchAll.h"
#include "foundation/core/YGlobalLock.h"
#include "runtime/module/YEmbeddedResources.h"

#include <atomic>

namespace
{

std::atomic<YGUIResources::RegistryBuilder> s_registryBuilder{nullptr};
std::atomic<YGUIResources::RegistryDestroyer> s_registryDestroyer{nullptr};

/// Index of the first "{{{" or "}}}" at or after start; -1 when there is none.
int32_t FindMarker(const YString& text, char16_t c, int32_t start)
{
    for (int32_t i = start < 0 ? 0 : start; i + 3 <= text.Length(); ++i)
    {
        if (text[i] == c && text[i + 1] == c && text[i + 2] == c)
            return i;
    }
    return -1;
}

} // namespace

YGUIResources& YGUIResources::Get()
{
    static YGUIResources resources;
    return resources;
}

YGUIResources::YGUIResources() = default;

YGUIResources::~YGUIResources()
{
    YCatchAll::Run("YGUIResources::~YGUIResources", [&] { Release(); });
}

void YGUIResources::SetUp()
{
    if (IsGlobalLockActive())
        return;
    if (YEmbeddedResources::GetImage() != nullptr && YEmbeddedResources::GetImageSize() > 0)
    {
        YMemoryStream image;
        image.Attach(YEmbeddedResources::GetImage(), YEmbeddedResources::GetImageSize());
        m_resourceLibrary.LoadInPlace(image);
    }
    if (YEmbeddedResources::GetSecondImage() != nullptr && YEmbeddedResources::GetSecondImageSize() > 0)
        m_secondDataImage.Attach(YEmbeddedResources::GetSecondImage(), YEmbeddedResources::GetSecondImageSize());
    if (const YGUITextEntry* entry = YEmbeddedResources::GetTextSource())
    {
        // The source's texts belong to the library and live as long as it: borrowed, not copied.
        for (; entry->key != nullptr; ++entry)
            m_texts.Set(YString::FromLiteral(entry->key), YString::FromLiteral(entry->text != nullptr ? entry->text : ""));
    }
    m_priorityThreadPool.SetPriority(5);
    SetGlobalLockActive(true);
}

void YGUIResources::Release()
{
    // The pools' threads may still be inside the lock: they stop before it goes off.
    m_threadPool.Stop();
    m_priorityThreadPool.Stop();
    SetGlobalLockActive(false);
    if (m_typeRegistry != nullptr)
    {
        void* const registry = m_typeRegistry;
        m_typeRegistry = nullptr;
        if (const RegistryDestroyer destroyer = s_registryDestroyer.load(std::memory_order_acquire))
            destroyer(registry);
    }
    m_resourceLibrary.ClearAll();
    m_secondDataImage.Close();
    m_texts.Clear(false, true);
}

void YGUIResources::EnsureTypeRegistry()
{
    if (m_typeRegistry != nullptr)
        return;
    if (const RegistryBuilder builder = s_registryBuilder.load(std::memory_order_acquire))
        m_typeRegistry = builder();
}

void YGUIResources::SetTypeRegistryFactory(RegistryBuilder builder, RegistryDestroyer destroyer) noexcept
{
    s_registryBuilder.store(builder, std::memory_order_release);
    s_registryDestroyer.store(destroyer, std::memory_order_release);
}

YString YGUIResources::GetText(YStringRef key)
{
    int32_t budget = kMaxTextLookups;
    return ResolveText(key, 0, budget);
}

YString YGUIResources::ResolveText(YStringRef key, int32_t depth, int32_t& budget)
{
    --budget;
    const YString* const stored = m_texts.Find(key);
    if (stored == nullptr)
        return YString();
    YString text = *stored;
    int32_t position = 0;
    for (;;)
    {
        const int32_t open = FindMarker(text, u'{', position);
        if (open < 0)
            break;
        const int32_t close = FindMarker(text, u'}', open + 3);
        if (close < 0)
            break;
        const YString reference = text.Mid(open + 3, close - open - 3);
        // A text that leads back to itself would nest without end, and texts that refer to one
        // another several times each would multiply the work: past the depth or the number of
        // look-ups a reference is empty.
        const YString value =
            depth + 1 < kMaxTextDepth && budget > 0 ? ResolveText(reference, depth + 1, budget) : YString();
        text.Replace(open, close + 3 - open, value);
        // The inserted text is resolved already; going on behind it also keeps markers that the
        // insertion happens to form with its neighbours from being read again and again.
        position = open + value.Length();
    }
    return text;
}
