/*
 * Runs the strided decimation kernels on a source that ends against a protected page, so a load
 * past the last needed element faults instead of going unnoticed. Each table entry pairs a call
 * through YKernels with its YKernelReference counterpart, and the test runs both on the same
 * guarded source over levels, strides and lengths. Outputs are compared exactly, which also
 * catches wrong elements read from inside the source.
 */
#include "kernels/YKernelReference.h"
#include "kernels/YKernels.h"
#include "tests/kernels/detail/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace KernelTest;

namespace
{

/// count floats whose last one ends where an inaccessible page begins: a load past it stops the
/// test with a fault.
class SourceAtPageEnd
{
public:
    explicit SourceAtPageEnd(size_t count)
    {
        const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Protection covers whole pages, so the data size is rounded up: with 4096-byte pages,
        // 1025 floats are 4100 bytes and take 8192.
        m_dataBytes = (count * sizeof(float) + page - 1) / page * page;
        m_size = m_dataBytes + page;
        void* block = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED)
            return;
        m_block = static_cast<char*>(block);
        // On failure m_data stays null, which the test asserts on, while m_block is already set so
        // the destructor still unmaps.
        if (mprotect(m_block + m_dataBytes, page, PROT_NONE) != 0)
            return;
        // Counting back from the protected page leaves the rounding slack in front, so a read
        // before the first element is not caught.
        m_data = reinterpret_cast<float*>(m_block + m_dataBytes) - count;
        for (size_t i = 0; i < count; ++i)
            m_data[i] = static_cast<float>(i) * 0.25f - 7.0f;
    }
    ~SourceAtPageEnd()
    {
        if (m_block != nullptr)
            munmap(m_block, m_size);
    }
    // A copy would unmap the same block twice.
    SourceAtPageEnd(const SourceAtPageEnd&) = delete;
    SourceAtPageEnd& operator=(const SourceAtPageEnd&) = delete;

    const float* Data() const noexcept { return m_data; }

private:
    char* m_block = nullptr;
    size_t m_size = 0;
    size_t m_dataBytes = 0;
    float* m_data = nullptr;
};

using DecimateKernel = void (*)(float*, const float*, int32_t, int32_t);

struct DecimateCase
{
    const char* name;
    DecimateKernel table;
    DecimateKernel reference;
};

const DecimateCase kDecimateCases[] = {
    {"Decimate", [](float* d, const float* s, int32_t n, int32_t k) { YKernels::Decimate(d, s, n, k); },
     YKernelReference::Decimate},
    {"DecimateAdd", [](float* d, const float* s, int32_t n, int32_t k) { YKernels::DecimateAdd(d, s, n, k); },
     YKernelReference::DecimateAdd},
};

} // namespace

// A source holds exactly the elements the outputs take, src[0] … src[(n − 1)·stride], and ends at
// an unmapped page: every form at every level keeps its loads inside it.
TEST(KernelSourceEnd, DecimationReadsNoFurtherThanItsLastElement)
{
    for (const int32_t cap : LevelCaps())
    {
        const LevelCapScope scope(cap);
        for (const DecimateCase& c : kDecimateCases)
            for (const int32_t stride : {1, 2, 3, 4, 5, 8, 16})
                for (const int32_t n : FullLengths())
                {
                    // With n = 0 the size below would wrap: n - 1 becomes the largest size_t, and
                    // stride 2 then asks for a huge count.
                    if (n == 0)
                        continue;
                    const std::string what = std::string(c.name) + " level " + std::to_string(cap) + " stride " +
                                             std::to_string(stride) + " n " + std::to_string(n);
                    // For n = 3 and stride 4 this is 9 floats, the last output taking index 8.
                    const SourceAtPageEnd source(static_cast<size_t>(n - 1) * static_cast<size_t>(stride) + 1);
                    ASSERT_NE(source.Data(), nullptr) << what;
                    // Both destinations start at the same nonzero value, so DecimateAdd has to
                    // accumulate rather than overwrite.
                    std::vector<float> expected(static_cast<size_t>(n), 0.5f);
                    std::vector<float> actual(expected);
                    c.reference(expected.data(), source.Data(), n, stride);
                    c.table(actual.data(), source.Data(), n, stride);
                    ASSERT_EQ(actual, expected) << what;
                }
    }
}
