/*
 * Holds replaced handler blocks as pairs of owner and block in one process-wide list until their
 * owner has them freed. Making room may throw, while recording a block is noexcept, so a reserve
 * must come before each retire. Visiting and freeing scan the whole list and pick out entries by
 * the owner's address.
 */
#include "runtime/events/detail/YRetiredHandlerBlocks.h"

#include "foundation/containers/YSmallArray.h"

#include <new>

namespace
{

struct RetiredBlock
{
    const void* owner = nullptr;
    void* block = nullptr;
};

/// Never shrinks: once warm, keeping a block allocates nothing.
YSmallArray<RetiredBlock, 0, YArrayHeap::Plain>& Retired()
{
    static YSmallArray<RetiredBlock, 0, YArrayHeap::Plain> retired;
    return retired;
}

} // namespace

namespace detail
{

void ReserveRetiredHandlerBlock()
{
    YSmallArray<RetiredBlock, 0, YArrayHeap::Plain>& retired = Retired();
    if (retired.Capacity() == retired.Count())
        retired.SetCapacity(YSmallArray<RetiredBlock, 0, YArrayHeap::Plain>::CapacityFor(retired.Count() + 1));
}

void RetireHandlerBlock(const void* owner, void* block) noexcept
{
    // Within the capacity: no allocation, nothing thrown.
    Retired().Add(RetiredBlock{owner, block});
}

void VisitRetiredHandlerBlocks(const void* owner, void (*visit)(void* block, void* context), void* context)
{
    for (const RetiredBlock& retired : Retired())
    {
        if (retired.owner == owner)
            visit(retired.block, context);
    }
}

void FreeRetiredHandlerBlocks(const void* owner) noexcept
{
    YSmallArray<RetiredBlock, 0, YArrayHeap::Plain>& retired = Retired();
    int32_t kept = 0;
    for (int32_t i = 0; i < retired.Count(); ++i)
    {
        if (retired[i].owner == owner)
            ::operator delete(retired[i].block);
        else
            retired[kept++] = retired[i];
    }
    // The loop has moved the kept entries to the front in their old order. The count passed is
    // zero or negative: with 5 entries of which 2 were freed it is 3 - 5 = -2, which drops the
    // stale tail.
    retired.Append(kept - retired.Count(), RetiredBlock{});
}

} // namespace detail
