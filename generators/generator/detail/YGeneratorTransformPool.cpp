#include "generators/generator/detail/YGeneratorTransformPool.h"

#include "platform/primitives/YAlignedMemory.h"

#include <atomic>
#include <cstdint>
#include <mutex>

/// Nodes are only ever added at the head of the list and never removed, so a walk over it needs
/// no lock.
struct YGeneratorTransformPool::Node
{
    void* work = nullptr;
    std::atomic<bool> leased{false};
    Node* next = nullptr;
};

namespace
{

constexpr int kOrder = 13; // 8192 points

struct Pool
{
    using Node = YGeneratorTransformPool::Node;

    Pool() { transform.Init(kOrder, YRealFFT::kDivideInverse); }

    /// A new buffer at the head of the list, leased to the caller when leased is set.
    Node* Add(bool leased)
    {
        auto* node = new Node;
        node->work = YAlignedMemory::Allocate(static_cast<size_t>(transform.WorkBufferBytes()));
        node->leased.store(leased, std::memory_order_relaxed);
        node->next = head.load(std::memory_order_relaxed);
        // Growth is serialised by the caller; the release publishes the node with its buffer.
        head.store(node, std::memory_order_release);
        ++count;
        return node;
    }

    /// The first free buffer, or null when all are leased. Never waits.
    Node* TryTake() noexcept
    {
        for (Node* node = head.load(std::memory_order_acquire); node != nullptr; node = node->next)
        {
            if (!node->leased.load(std::memory_order_relaxed) && !node->leased.exchange(true, std::memory_order_acquire))
                return node;
        }
        return nullptr;
    }

    YRealFFT transform;
    std::atomic<Node*> head{nullptr};
    /// Serialises growth and the reservation count (set-up and GUI threads only).
    std::mutex growth;
    int64_t count = 0;
    int64_t reserved = 0;
};

Pool& GetPool()
{
    static Pool* pool = new Pool; // kept to process exit with its buffers
    return *pool;
}

} // namespace

void YGeneratorTransformPool::Reserve()
{
    Pool& pool = GetPool();
    std::lock_guard<std::mutex> lock(pool.growth);
    ++pool.reserved;
    // One spare beyond the generators, for the renders of editors and previews.
    while (pool.count < pool.reserved + 1)
        pool.Add(false);
}

void YGeneratorTransformPool::Unreserve() noexcept
{
    Pool& pool = GetPool();
    std::lock_guard<std::mutex> lock(pool.growth);
    if (pool.reserved > 0)
        --pool.reserved;
}

YGeneratorTransformPool::Lease::Lease(bool wait)
{
    Pool& pool = GetPool();
    m_node = pool.TryTake();
    if (m_node != nullptr || !wait)
        return;
    std::lock_guard<std::mutex> lock(pool.growth);
    m_node = pool.Add(true);
}

YGeneratorTransformPool::Lease::~Lease()
{
    if (m_node != nullptr)
        m_node->leased.store(false, std::memory_order_release);
}

void YGeneratorTransformPool::Lease::Forward(const float* src, float* dst) const noexcept
{
    GetPool().transform.Forward(src, dst, m_node->work);
}

void YGeneratorTransformPool::Lease::Inverse(const float* src, float* dst) const noexcept
{
    GetPool().transform.Inverse(src, dst, m_node->work);
}
