/*
 * Keeps one file-local slot that the registering functions fill and the getters read back, copying
 * no data: the same pointers come out that went in. A new registration overwrites the earlier one
 * of its kind. Nothing here locks, so registering has to be finished before another thread reads.
 */
#include "runtime/module/YEmbeddedResources.h"

namespace
{

struct YSlot
{
    const void* image = nullptr;
    int32_t imageSize = 0;
    const void* secondImage = nullptr;
    int32_t secondImageSize = 0;
    const YGUITextEntry* texts = nullptr;
    int32_t registrations = 0;
};

/// Constant-initialised, so registrations from other static constructors find it ready whatever
/// the order of initialisation.
constinit YSlot s_slot;

} // namespace

void YEmbeddedResources::Register(const void* data, int32_t size) noexcept
{
    s_slot.image = data;
    s_slot.imageSize = size;
    // Counts calls, not images held: after two calls the slot has the second image and a count of
    // 2.
    ++s_slot.registrations;
}

void YEmbeddedResources::RegisterSecondImage(const void* data, int32_t size) noexcept
{
    s_slot.secondImage = data;
    s_slot.secondImageSize = size;
}

void YEmbeddedResources::RegisterTextSource(const YGUITextEntry* entries) noexcept
{
    s_slot.texts = entries;
}

const void* YEmbeddedResources::GetImage() noexcept
{
    return s_slot.image;
}

int32_t YEmbeddedResources::GetImageSize() noexcept
{
    return s_slot.imageSize;
}

const void* YEmbeddedResources::GetSecondImage() noexcept
{
    return s_slot.secondImage;
}

int32_t YEmbeddedResources::GetSecondImageSize() noexcept
{
    return s_slot.secondImageSize;
}

const YGUITextEntry* YEmbeddedResources::GetTextSource() noexcept
{
    return s_slot.texts;
}

int32_t YEmbeddedResources::GetRegistrationCount() noexcept
{
    return s_slot.registrations;
}

void YEmbeddedResources::Reset() noexcept
{
    // The count goes back to 0 too; the registered bytes are not freed.
    s_slot = YSlot{};
}
