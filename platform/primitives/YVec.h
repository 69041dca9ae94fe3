#pragma once

/// Block arithmetic on float and double arrays for the DSP code.
///
/// Calling contract, the same for every function:
/// - counts are signed 32-bit element counts; a count of 0 or less does nothing (a reduction returns 0);
/// - blocks need no alignment; `dst` may equal a source unless the function says otherwise, but blocks
///   must not partly overlap (use Move for overlapping copies);
/// - argument order is sources first, then the destination, then the count; in-place forms take the
///   block they change as `srcDst`;
/// - Subtract(a, b, dst) is dst = a - b, Divide(a, b, dst) is dst = a / b;
/// - complex blocks hold (real, imaginary) float pairs and their counts are counts of complex values.
/// Audio thread; never allocates, never waits.
/// A block's largest magnitude and smallest value and a block held at a floor from below are kernel
/// slots with faster forms where the processor has them (YKernels::MaxAbs, Min, ThresholdLower).
class YVec
{
public:
    // ---- copy, move, fill --------------------------------------------------------------------
    /// dst = src (the blocks must not overlap).
    static void Copy(const float* src, float* dst, int n);
    static void Copy(const double* src, double* dst, int n);
    /// dst = src for blocks that may overlap.
    static void Move(const float* src, float* dst, int n);
    static void Move(const double* src, double* dst, int n);
    /// dst = 0.
    static void Zero(float* dst, int n);
    static void Zero(double* dst, int n);
    /// dst = value.
    static void Set(float value, float* dst, int n);
    static void Set(double value, double* dst, int n);
    /// Widens floats to doubles.
    static void Widen(const float* src, double* dst, int n);
    /// Narrows doubles to floats (round to nearest).
    static void Narrow(const double* src, float* dst, int n);

    // ---- arithmetic --------------------------------------------------------------------------
    /// srcDst *= c.
    static void MultiplyConstant(float* srcDst, float c, int n);
    static void MultiplyConstant(double* srcDst, double c, int n);
    /// dst = src * c.
    static void MultiplyConstant(const float* src, float c, float* dst, int n);
    static void MultiplyConstant(const double* src, double c, double* dst, int n);
    /// srcDst *= src.
    static void Multiply(const float* src, float* srcDst, int n);
    static void Multiply(const double* src, double* srcDst, int n);
    /// dst = a * b.
    static void Multiply(const float* a, const float* b, float* dst, int n);
    static void Multiply(const double* a, const double* b, double* dst, int n);
    /// srcDst += src.
    static void Add(const float* src, float* srcDst, int n);
    static void Add(const double* src, double* srcDst, int n);
    /// dst = a + b.
    static void Add(const float* a, const float* b, float* dst, int n);
    static void Add(const double* a, const double* b, double* dst, int n);
    /// srcDst += c.
    static void AddConstant(float* srcDst, float c, int n);
    /// dst = src + c.
    static void AddConstant(const float* src, float c, float* dst, int n);
    /// srcDst += a * b (the product is rounded before the sum: no fused multiply-add).
    static void AddProduct(const float* a, const float* b, float* srcDst, int n);
    /// srcDst -= src.
    static void Subtract(const float* src, float* srcDst, int n);
    static void Subtract(const double* src, double* srcDst, int n);
    /// dst = a - b.
    static void Subtract(const float* a, const float* b, float* dst, int n);
    static void Subtract(const double* a, const double* b, double* dst, int n);
    /// dst = src * src.
    static void Square(const float* src, float* dst, int n);
    /// dst = sqrt(src); negative values give NaN.
    static void Sqrt(const float* src, float* dst, int n);
    /// dst = ln(src); 0 gives -inf, negative values NaN.
    static void Ln(const float* src, float* dst, int n);
    /// dst = exp(src).
    static void Exp(const float* src, float* dst, int n);
    /// dst = a / b (IEEE division: x / 0 is +-inf or NaN).
    static void Divide(const float* a, const float* b, float* dst, int n);
    /// dst = |src|.
    static void Abs(const float* src, float* dst, int n);

    // ---- reductions --------------------------------------------------------------------------
    /// Sum of the values, accumulated in double precision.
    static float Sum(const float* src, int n);
    static double Sum(const double* src, int n);
    /// Sum of a[i] * b[i], accumulated in double precision.
    static float DotProduct(const float* a, const float* b, int n);
    static double DotProduct(const double* a, const double* b, int n);
    /// Largest value; -FLT_MAX for an empty block.
    static float Max(const float* src, int n);
    /// Largest value and the index of its first occurrence; -FLT_MAX and -1 for an empty block.
    static float MaxIndex(const float* src, int n, int& index);
    /// Smallest and largest value with the indices of their first occurrences; for an empty block
    /// min = FLT_MAX, max = -FLT_MAX and both indices -1.
    static void MinMaxIndex(const float* src, int n, float& min, int& minIndex, float& max, int& maxIndex);

    // ---- complex values ----------------------------------------------------------------------
    /// dst[k] = |z_k| for `count` complex values.
    static void Magnitude(const float* complexSrc, float* dst, int count);
    /// dst[k] = arg(z_k) = atan2(im, re), in -pi .. pi, within 3e-7 rad (0 for z = 0).
    static void Phase(const float* complexSrc, float* dst, int count);
    /// Magnitude and phase of `count` complex values (the phase as Phase computes it).
    static void CartesianToPolar(const float* complexSrc, float* magnitude, float* phase, int count);
    /// Complex values from magnitude and phase: (m cos p, m sin p).
    static void PolarToCartesian(const float* magnitude, const float* phase, float* complexDst, int count);
    /// Product of two spectra of `n` real samples held in the packed order of YRealFFT
    /// (DC, Nyquist, then re/im of bins 1 .. n/2 - 1): the first two elements multiply as reals, the
    /// rest as complex pairs. `n` counts floats; an odd n has no Nyquist term (only element 0 is real).
    static void MultiplyPacked(const float* a, const float* b, float* dst, int n);

    // ---- windows (in place, computed in double and stored as float) ---------------------------
    /// srcDst[i] *= 0.5 - 0.5 cos(2 pi i / (n - 1)). One point keeps its value.
    static void WindowHann(float* srcDst, int n);
    /// srcDst[i] *= (alpha + 1)/2 - 0.5 cos(2 pi i / (n - 1)) - alpha/2 cos(4 pi i / (n - 1));
    /// alpha -0.16 gives the classic 0.42 / 0.5 / 0.08 window. One point keeps its value.
    static void WindowBlackman(float* srcDst, int n, double alpha);
    /// Triangular window, zero at both ends: 2i/(n-1) up to the middle, 2 - 2i/(n-1) after it.
    /// One point keeps its value.
    static void WindowBartlett(float* srcDst, int n);
};
