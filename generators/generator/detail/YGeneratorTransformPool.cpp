#include "generators/generator/detail/YGeneratorTransformPool.h"

#include "platform/primitives/YAlignedMemory.h"

#include <mutex>
#include <vector>

namespace
{

constexpr int kOrder = 13; // 8192 points

struct Pool
{
    Pool() { transform.Init(kOrder, YRealFFT::kDivideInverse); }
    YRealFFT transform;
    std::mutex mutex;
    std::vector<void*> free;
};

Pool& GetPool()
{
    static Pool* pool = new Pool; // kept to process exit with its buffers
    return *pool;
}

} // namespace

YGeneratorTransformPool::Lease::Lease()
{
    Pool& pool = GetPool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.free.empty())
        {
            m_work = pool.free.back();
            pool.free.pop_back();
            return;
        }
        pool.free.reserve(pool.free.size() + 1); // so that giving the buffer back never allocates
    }
    m_work = YAlignedMemory::Allocate(static_cast<size_t>(pool.transform.WorkBufferBytes()));
}

YGeneratorTransformPool::Lease::~Lease()
{
    Pool& pool = GetPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.free.size() < pool.free.capacity())
        pool.free.push_back(m_work);
    else
        YAlignedMemory::Free(m_work);
}

void YGeneratorTransformPool::Lease::Forward(const float* src, float* dst) const noexcept
{
    GetPool().transform.Forward(src, dst, m_work);
}

void YGeneratorTransformPool::Lease::Inverse(const float* src, float* dst) const noexcept
{
    GetPool().transform.Inverse(src, dst, m_work);
}
