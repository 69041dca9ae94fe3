#pragma once

#include <cstdint>

/// The XY pad's bank weighting: fills weights[0..n-1] for the point (x, y) of the pad (both 0..1)
/// with the distance exponent p. Four banks sit at the corners (0,0), (1,0), (0,1), (1,1) and are
/// weighted bilinearly (p plays no part). Any other count of banks sits on the circle of radius
/// 0.5 around the centre, bank i at the angle a0 + i x d with d = 2 pi / n and a0 = 0, except
/// three banks: d = -2 pi / 3 and a0 = -pi / 2. Each weight is then 1 / max(distance^p, 1e-10),
/// and the weights are divided by their sum (floored at 1e-10). Nothing for n below 1.
/// Audio thread; never allocates, never waits.
void XYPadBankWeights(int32_t n, double x, double y, double p, double* weights) noexcept;
