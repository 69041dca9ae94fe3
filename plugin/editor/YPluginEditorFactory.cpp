/*
 * Keeps one process-wide factory pointer, which Install swaps atomically and Get reads.
 */
#include "plugin/editor/YPluginEditorFactory.h"

#include <atomic>

namespace
{

std::atomic<YPluginEditorFactory*> s_factory{nullptr};

} // namespace

YPluginEditorFactory* YPluginEditorFactory::Get() noexcept
{
    return s_factory.load(std::memory_order_acquire);
}

YPluginEditorFactory* YPluginEditorFactory::Install(YPluginEditorFactory* factory) noexcept
{
    // The release half pairs with Get's acquire: a reader also sees everything written to the
    // factory before this call.
    return s_factory.exchange(factory, std::memory_order_acq_rel);
}
