/*
 * Sends a block of phases to the kernel for one shape number, 0 to 29, so the choice is made once
 * a block and not once a sample.
 */
#include "generators/generator/YSignalGenerator.h"

#include "kernels/YKernels.h"

void YSignalGenerator::RenderShapeBlock(float* out, int32_t type, const float* const* holder, const float* phases,
                                        const float* widths, int32_t shift, int32_t count, int32_t flag) noexcept
{
// The number is pasted into the kernel's name, so t must be a literal and not a variable. The
// kernels take holder before out, the reverse of this method's order.
#define Y_SHAPE_CASE(t)                                                                                             \
    case t:                                                                                                        \
        YKernels::ShapeType##t(holder, out, phases, widths, shift, count, flag);                                   \
        return;
    switch (type)
    {
    case 0:
        // Type 0 uses neither widths nor shift, and its flag picks a separate kernel instead of
        // being passed on.
        if (flag != 0)
            YKernels::ShapeType0Flagged(holder, out, phases, count);
        else
            YKernels::ShapeType0(holder, out, phases, count);
        return;
        Y_SHAPE_CASE(1) Y_SHAPE_CASE(2) Y_SHAPE_CASE(3) Y_SHAPE_CASE(4) Y_SHAPE_CASE(5) Y_SHAPE_CASE(6)
        Y_SHAPE_CASE(7) Y_SHAPE_CASE(8) Y_SHAPE_CASE(9) Y_SHAPE_CASE(10) Y_SHAPE_CASE(11) Y_SHAPE_CASE(12)
        Y_SHAPE_CASE(13) Y_SHAPE_CASE(14) Y_SHAPE_CASE(15) Y_SHAPE_CASE(16) Y_SHAPE_CASE(17) Y_SHAPE_CASE(18)
        Y_SHAPE_CASE(19) Y_SHAPE_CASE(20) Y_SHAPE_CASE(21) Y_SHAPE_CASE(22) Y_SHAPE_CASE(23) Y_SHAPE_CASE(24)
        Y_SHAPE_CASE(25) Y_SHAPE_CASE(26) Y_SHAPE_CASE(27) Y_SHAPE_CASE(28) Y_SHAPE_CASE(29)
    default:
        // An unknown type leaves out untouched, so the caller's old samples stay there.
        return;
    }
#undef Y_SHAPE_CASE
}
