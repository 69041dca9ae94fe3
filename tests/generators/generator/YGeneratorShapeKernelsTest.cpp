#include "generators/generator/YSignalGenerator.h"

#include "kernels/YKernelDispatch.h"
#include "kernels/YKernelReference.h"
#include "platform/cpu/YCpuProbe.h"
#include "tests/support/kernels/YKernelLevelCapOfTheRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Each shape type reaches its own kernel: the block a type renders equals what the plain form of
// that type's kernel computes, cubic or not; types without a kernel leave the output alone.

namespace
{

using ShapeKernel = void (*)(const float* const*, float*, const float*, const float*, int32_t, int32_t, int32_t);

#define Y_REFERENCE(t) &YKernelReference::ShapeType##t
const ShapeKernel kReference[] = {
    nullptr,          Y_REFERENCE(1),  Y_REFERENCE(2),  Y_REFERENCE(3),  Y_REFERENCE(4),  Y_REFERENCE(5),
    Y_REFERENCE(6),   Y_REFERENCE(7),  Y_REFERENCE(8),  Y_REFERENCE(9),  Y_REFERENCE(10), Y_REFERENCE(11),
    Y_REFERENCE(12),  Y_REFERENCE(13), Y_REFERENCE(14), Y_REFERENCE(15), Y_REFERENCE(16), Y_REFERENCE(17),
    Y_REFERENCE(18),  Y_REFERENCE(19), Y_REFERENCE(20), Y_REFERENCE(21), Y_REFERENCE(22), Y_REFERENCE(23),
    Y_REFERENCE(24),  Y_REFERENCE(25), Y_REFERENCE(26), Y_REFERENCE(27), Y_REFERENCE(28), Y_REFERENCE(29)};
#undef Y_REFERENCE

constexpr int32_t kCount = 45;

struct Block
{
    YSignalGenerator generator;
    std::vector<float> phases = std::vector<float>(kCount);
    std::vector<float> widths = std::vector<float>(kCount);
    Block()
    {
        for (int32_t i = 0; i < kCount; ++i)
        {
            phases[size_t(i)] = float(std::fmod(0.137 + i * 0.0231, 1.0));
            widths[size_t(i)] = float(i) / (kCount - 1);
        }
    }
    const float* const* Holder() const { return generator.TableReference(); }
};

// Whether the kernel table runs one of its wide columns (AVX2 or AVX-512), which fuse their reads.
bool RunsAWideColumn()
{
    return std::min(YKernelDispatch::MeasureInstructionLevel(YCpuProbe::Hardware()), KernelLevelCapOfTheRun()) >= 8;
}

} // namespace

TEST(YGeneratorShapeKernels, EveryTypeRendersThroughItsKernel)
{
    Block b;
    for (int32_t type = 0; type <= 29; ++type)
        for (const int32_t flag : {0, 1})
            for (const int32_t shift : {0, 30})
            {
                std::vector<float> out(kCount, -7.0f), expected(kCount, -7.0f);
                YSignalGenerator::RenderShapeBlock(out.data(), type, b.Holder(), b.phases.data(), b.widths.data(),
                                                   shift, kCount, flag);
                if (type == 0)
                    (flag != 0 ? YKernelReference::ShapeType0Flagged : YKernelReference::ShapeType0)(
                        b.Holder(), expected.data(), b.phases.data(), kCount);
                else
                    kReference[type](b.Holder(), expected.data(), b.phases.data(), b.widths.data(), shift, kCount,
                                     flag);
                // The self-reading types 28 and 29 read again at positions up to 17 and 5 cycles,
                // which multiply the last-bit differences of the fused wide columns by the table's
                // slope at each read.
                const float tolerance = type >= 28 && RunsAWideColumn() ? 1e-4f : 1e-5f;
                for (int32_t i = 0; i < kCount; ++i)
                    ASSERT_NEAR(out[size_t(i)], expected[size_t(i)], tolerance)
                        << "type " << type << " flag " << flag << " shift " << shift << " at " << i;
            }
}

TEST(YGeneratorShapeKernels, TypesWithoutKernelWriteNothing)
{
    Block b;
    for (const int32_t type : {30, 31, -1, 1000})
    {
        std::vector<float> out(kCount, -7.0f);
        YSignalGenerator::RenderShapeBlock(out.data(), type, b.Holder(), b.phases.data(), b.widths.data(), 0, kCount,
                                           0);
        EXPECT_EQ(out, std::vector<float>(kCount, -7.0f)) << type;
    }
}
