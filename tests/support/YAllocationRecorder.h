#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Records where the calling thread's allocations come from while it lives: each allocation's size
/// and call stack, taken by the counting heap (tests/support/YAllocationCounter.cpp), so that a
/// set-up's bytes can be told by their owner. For reports in tests and tools; one recorder at a
/// time per thread, up to a fixed number of allocations (the rest are counted, not placed).
///
///     YAllocationRecorder recorder;
///     host.Setup();
///     for (const auto& owner : recorder.ByOwner()) ...
class YAllocationRecorder
{
public:
    /// What one owner asked of the heap: its name (the innermost function of the project's code
    /// that is not a container, text or heap helper), its allocations and their bytes.
    struct Owner
    {
        std::string name;
        int64_t allocations = 0;
        int64_t bytes = 0;
        /// Of the bytes, those of blocks still held whose pages are resident now (pages of their
        /// own; a block sharing pages counts whole), where the counting heap knows the blocks
        /// (under the address sanitizer); elsewhere the bytes of the blocks still held.
        int64_t resident = 0;
    };

    YAllocationRecorder() noexcept;
    ~YAllocationRecorder();
    YAllocationRecorder(const YAllocationRecorder&) = delete;
    YAllocationRecorder& operator=(const YAllocationRecorder&) = delete;

    /// Stops recording (the destructor does too); what was recorded stays readable.
    void Stop() noexcept;

    /// The recorded allocations summed by owner, the largest byte count first; with levels > 1 an
    /// owner is named with that many of its project callers ("inner < caller"). Symbolises the
    /// stacks (the sanitizer's symboliser, else addr2line), so it is slow: call it after the work.
    std::vector<Owner> ByOwner(int levels = 1) const;
    /// Allocations and bytes recorded, and the allocations made past the table's room.
    int64_t Allocations() const noexcept;
    int64_t Bytes() const noexcept;
    int64_t Unplaced() const noexcept;

    /// Called by the counting heap for each allocation of the calling thread (block null where
    /// the heap does not tell it); records it when a recorder is active on the thread. Never
    /// allocates.
    static void OnAllocation(const volatile void* block, std::size_t size) noexcept;
    /// Called by the counting heap for each release it sees with its block: a recorded block is
    /// marked released. Any thread; never allocates.
    static void OnRelease(const volatile void* block) noexcept;

private:
    bool m_active = false;
};
