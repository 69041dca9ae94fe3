/*
 * Transforms a block of 2^order real floats to a half spectrum and back, using tables built once
 * per size. Init clamps the order, allocates one block holding the twiddles of each radix-4 stage
 * followed by those of the real split pass, and must run before a transform does anything. Forward
 * and Inverse share ComplexForward, which bounces the data between two halves of the caller's work
 * area, sized by WorkBufferBytes. The transforms only read the object's members and write to dst
 * and work, so overlapping calls on one object each need their own work area.
 */
#include "platform/primitives/YRealFFT.h"

#include "platform/primitives/YAlignedMemory.h"

#include <cmath>
#include <emmintrin.h>
#include <utility>
#include <xmmintrin.h>

// The real transform of N points runs as a complex transform of M = N/2 points z[n] = x[2n] + i x[2n+1]
// followed by a pass that separates the even and odd halves:
//   E[k] = (Z[k] + conj Z[M-k]) / 2,  O[k] = -i (Z[k] - conj Z[M-k]) / 2,  X[k] = E[k] + W^k O[k],
// W = e^(-2 pi i / N), and X[M-k] = conj(E[k] - W^k O[k]), so one pass over k = 1 .. M/2 gives both
// halves. The complex transform is a Stockham auto-sort FFT (radix 4, one closing radix-2 stage
// for odd orders) on split real and imaginary arrays, which needs no bit reversal and keeps every
// stage a run of contiguous 4-wide vector operations. The inverse complex transform is the forward
// one with real and imaginary arrays exchanged: swap(FFT(swap(z))) is the unscaled inverse.

namespace
{
constexpr double kTwoPi = 6.283185307179586;

// Turns lanes 0 1 2 3 into 3 2 1 0. The split pass needs this because bin M-k falls as k rises,
// while loads and stores run upward in memory.
inline __m128 Reverse(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

// One radix-4 stage, any stride: y[q + s(4p + r)] from x[q + s(p + j n1)].
void Radix4Scalar(const float* xr, const float* xi, float* yr, float* yi, int n1, int s, const float* tw)
{
    // The stage's table is six runs of n1 floats: cosines then sines of W^p, then of W^2p, then of
    // W^3p. Init writes this layout and all three radix-4 routines read it.
    const float* w1r = tw;
    const float* w1i = tw + n1;
    const float* w2r = tw + 2 * n1;
    const float* w2i = tw + 3 * n1;
    const float* w3r = tw + 4 * n1;
    const float* w3i = tw + 5 * n1;
    for (int p = 0; p < n1; ++p)
    {
        for (int q = 0; q < s; ++q)
        {
            // The four inputs lie a quarter of the data apart, while the outputs lie s apart. With
            // n1 = 2 and s = 1, p = 1 reads x[1], x[3], x[5], x[7] and writes y[4] to y[7].
            // Outputs therefore land on inputs not yet read, so x and y must be different arrays.
            const int i0 = q + s * p, i1 = i0 + s * n1, i2 = i1 + s * n1, i3 = i2 + s * n1;
            const float apcr = xr[i0] + xr[i2], apci = xi[i0] + xi[i2];
            const float amcr = xr[i0] - xr[i2], amci = xi[i0] - xi[i2];
            const float bpdr = xr[i1] + xr[i3], bpdi = xi[i1] + xi[i3];
            const float bmdr = xr[i1] - xr[i3], bmdi = xi[i1] - xi[i3];
            // t1 is (a - c) - i(b - d) and t3 is (a - c) + i(b - d). Multiplying by i only
            // exchanges the parts and flips one sign, so the butterfly itself needs no
            // multiplications.
            const float t1r = amcr + bmdi, t1i = amci - bmdr;
            const float t2r = apcr - bpdr, t2i = apci - bpdi;
            const float t3r = amcr - bmdi, t3i = amci + bmdr;
            const int o = q + s * 4 * p;
            yr[o] = apcr + bpdr;
            yi[o] = apci + bpdi;
            yr[o + s] = w1r[p] * t1r - w1i[p] * t1i;
            yi[o + s] = w1r[p] * t1i + w1i[p] * t1r;
            yr[o + 2 * s] = w2r[p] * t2r - w2i[p] * t2i;
            yi[o + 2 * s] = w2r[p] * t2i + w2i[p] * t2r;
            yr[o + 3 * s] = w3r[p] * t3r - w3i[p] * t3i;
            yi[o + 3 * s] = w3r[p] * t3i + w3i[p] * t3r;
        }
    }
}

// Four complex outputs of a butterfly, each split into real and imaginary vectors. A lane holds
// one independent butterfly.
struct Quad
{
    __m128 r0, i0, r1, i1, r2, i2, r3, i3;
};

// The radix-4 butterfly on four lanes; t1 and t3 keep their twiddles to be applied by the caller.
inline Quad Butterfly(__m128 ar, __m128 ai, __m128 br, __m128 bi, __m128 cr, __m128 ci, __m128 dr, __m128 di)
{
    const __m128 apcr = _mm_add_ps(ar, cr), apci = _mm_add_ps(ai, ci);
    const __m128 amcr = _mm_sub_ps(ar, cr), amci = _mm_sub_ps(ai, ci);
    const __m128 bpdr = _mm_add_ps(br, dr), bpdi = _mm_add_ps(bi, di);
    const __m128 bmdr = _mm_sub_ps(br, dr), bmdi = _mm_sub_ps(bi, di);
    Quad out;
    out.r0 = _mm_add_ps(apcr, bpdr);
    out.i0 = _mm_add_ps(apci, bpdi);
    out.r1 = _mm_add_ps(amcr, bmdi);
    out.i1 = _mm_sub_ps(amci, bmdr);
    out.r2 = _mm_sub_ps(apcr, bpdr);
    out.i2 = _mm_sub_ps(apci, bpdi);
    out.r3 = _mm_sub_ps(amcr, bmdi);
    out.i3 = _mm_add_ps(amci, bmdr);
    return out;
}

// Multiplies r + i·i by the twiddle in place. The new real part waits in nr because the imaginary
// part still needs the old r.
inline void Twiddle(__m128& r, __m128& i, __m128 wr, __m128 wi)
{
    const __m128 nr = _mm_sub_ps(_mm_mul_ps(wr, r), _mm_mul_ps(wi, i));
    i = _mm_add_ps(_mm_mul_ps(wr, i), _mm_mul_ps(wi, r));
    r = nr;
}

// First radix-4 stage (stride 1), four groups p at a time; the 4 x 4 transpose turns the four
// outputs of four groups into 16 consecutive values.
void Radix4First(const float* xr, const float* xi, float* yr, float* yi, int n1, const float* tw)
{
    const float* w1r = tw;
    const float* w1i = tw + n1;
    const float* w2r = tw + 2 * n1;
    const float* w2i = tw + 3 * n1;
    const float* w3r = tw + 4 * n1;
    const float* w3i = tw + 5 * n1;
    // Each step loads four values of p, so n1 must be a multiple of 4; ComplexForward checks this
    // before choosing this routine.
    for (int p = 0; p < n1; p += 4)
    {
        Quad b = Butterfly(_mm_loadu_ps(xr + p), _mm_loadu_ps(xi + p), _mm_loadu_ps(xr + p + n1),
                           _mm_loadu_ps(xi + p + n1), _mm_loadu_ps(xr + p + 2 * n1), _mm_loadu_ps(xi + p + 2 * n1),
                           _mm_loadu_ps(xr + p + 3 * n1), _mm_loadu_ps(xi + p + 3 * n1));
        Twiddle(b.r1, b.i1, _mm_loadu_ps(w1r + p), _mm_loadu_ps(w1i + p));
        Twiddle(b.r2, b.i2, _mm_loadu_ps(w2r + p), _mm_loadu_ps(w2i + p));
        Twiddle(b.r3, b.i3, _mm_loadu_ps(w3r + p), _mm_loadu_ps(w3i + p));
        // Before the transpose b.r0 holds output 0 of groups p to p + 3; after it, b.r0 holds
        // outputs 0 to 3 of group p. That is the order stride 1 asks for: p = 4 fills y[16] to
        // y[31].
        _MM_TRANSPOSE4_PS(b.r0, b.r1, b.r2, b.r3);
        _MM_TRANSPOSE4_PS(b.i0, b.i1, b.i2, b.i3);
        float* oR = yr + 4 * p;
        float* oI = yi + 4 * p;
        _mm_storeu_ps(oR, b.r0);
        _mm_storeu_ps(oR + 4, b.r1);
        _mm_storeu_ps(oR + 8, b.r2);
        _mm_storeu_ps(oR + 12, b.r3);
        _mm_storeu_ps(oI, b.i0);
        _mm_storeu_ps(oI + 4, b.i1);
        _mm_storeu_ps(oI + 8, b.i2);
        _mm_storeu_ps(oI + 12, b.i3);
    }
}

// Later radix-4 stages (stride a multiple of 4): one twiddle set per group, four q at a time.
void Radix4Wide(const float* xr, const float* xi, float* yr, float* yi, int n1, int s, const float* tw)
{
    const int quarter = s * n1;
    for (int p = 0; p < n1; ++p)
    {
        // The twiddle depends on p alone, so one value is spread over all lanes and serves the
        // whole inner loop.
        const __m128 w1r = _mm_set1_ps(tw[p]), w1i = _mm_set1_ps(tw[n1 + p]);
        const __m128 w2r = _mm_set1_ps(tw[2 * n1 + p]), w2i = _mm_set1_ps(tw[3 * n1 + p]);
        const __m128 w3r = _mm_set1_ps(tw[4 * n1 + p]), w3i = _mm_set1_ps(tw[5 * n1 + p]);
        const float* ar = xr + s * p;
        const float* ai = xi + s * p;
        float* oR = yr + 4 * s * p;
        float* oI = yi + 4 * s * p;
        for (int q = 0; q < s; q += 4)
        {
            Quad b = Butterfly(_mm_loadu_ps(ar + q), _mm_loadu_ps(ai + q), _mm_loadu_ps(ar + q + quarter),
                               _mm_loadu_ps(ai + q + quarter), _mm_loadu_ps(ar + q + 2 * quarter),
                               _mm_loadu_ps(ai + q + 2 * quarter), _mm_loadu_ps(ar + q + 3 * quarter),
                               _mm_loadu_ps(ai + q + 3 * quarter));
            // For p = 0 all three twiddles are 1, so the multiplications are skipped. A last stage
            // with n1 = 1 has no other group and multiplies nothing.
            if (p != 0)
            {
                Twiddle(b.r1, b.i1, w1r, w1i);
                Twiddle(b.r2, b.i2, w2r, w2i);
                Twiddle(b.r3, b.i3, w3r, w3i);
            }
            _mm_storeu_ps(oR + q, b.r0);
            _mm_storeu_ps(oI + q, b.i0);
            _mm_storeu_ps(oR + q + s, b.r1);
            _mm_storeu_ps(oI + q + s, b.i1);
            _mm_storeu_ps(oR + q + 2 * s, b.r2);
            _mm_storeu_ps(oI + q + 2 * s, b.i2);
            _mm_storeu_ps(oR + q + 3 * s, b.r3);
            _mm_storeu_ps(oI + q + 3 * s, b.i3);
        }
    }
}

// Closing radix-2 stage of an odd order (one group, twiddle 1): y[q] = x[q] + x[q+s], y[q+s] = x[q] - x[q+s].
void Radix2Last(const float* xr, const float* xi, float* yr, float* yi, int s)
{
    int q = 0;
    for (; q + 4 <= s; q += 4)
    {
        const __m128 ar = _mm_loadu_ps(xr + q), ai = _mm_loadu_ps(xi + q);
        const __m128 br = _mm_loadu_ps(xr + q + s), bi = _mm_loadu_ps(xi + q + s);
        _mm_storeu_ps(yr + q, _mm_add_ps(ar, br));
        _mm_storeu_ps(yi + q, _mm_add_ps(ai, bi));
        _mm_storeu_ps(yr + q + s, _mm_sub_ps(ar, br));
        _mm_storeu_ps(yi + q + s, _mm_sub_ps(ai, bi));
    }
    // Takes over when s is not a multiple of 4. Among the calls made here that is M = 2, where no
    // radix-4 stage has run and s is still 1.
    for (; q < s; ++q)
    {
        const float ar = xr[q], ai = xi[q], br = xr[q + s], bi = xi[q + s];
        yr[q] = ar + br;
        yi[q] = ai + bi;
        yr[q + s] = ar - br;
        yi[q + s] = ai - bi;
    }
}
} // namespace

YRealFFT::~YRealFFT()
{
    Release();
}

// Gives the size in bytes of the work area for an order, clamped exactly as in Init so that both
// agree on the size. Order 10 gives 2 * 1024 * 4 = 8192 bytes; orders 0 to 3 give the minimum of
// 64.
int YRealFFT::WorkBufferBytes(int order) noexcept
{
    if (order < 0)
        order = 0;
    if (order > kMaxOrder)
        order = kMaxOrder;
    // Two split complex buffers of N/2 values each: 2N floats.
    const long bytes = 2L * (1L << order) * static_cast<long>(sizeof(float));
    return static_cast<int>(bytes < 64 ? 64 : bytes);
}

// Frees the tables and returns to the empty state, in which m_size is 0 and both transforms return
// without writing. Calling it twice is harmless, since the pointer is null after the first call.
void YRealFFT::Release() noexcept
{
    YAlignedMemory::Free(m_tables);
    m_tables = nullptr;
    m_order = 0;
    m_size = 0;
    m_stageCount = 0;
    m_realOffset = 0;
}

// Rebuilds the tables for 2^order points, replacing earlier ones. The old state is dropped first
// and the members are set last, so if the allocation throws, the object stays empty rather than
// half built.
void YRealFFT::Init(int order, Scaling scaling)
{
    Release();
    if (order < 0)
        order = 0;
    if (order > kMaxOrder)
        order = kMaxOrder;
    const int n = 1 << order;
    const int m = n / 2;

    // Radix-4 stages over the M-point complex transform: stage j has n_j = M / 4^j points per
    // group and n_j / 4 twiddle triples W_{n_j}^p, W_{n_j}^{2p}, W_{n_j}^{3p}.
    int stages = 0;
    int floats = 0;
    // This first pass only measures, so that one allocation can hold everything. For order 4, M =
    // 8 gives a single stage of 6 * 2 = 12 floats and len ends at 2, which leaves the closing
    // radix-2 stage.
    for (int len = m; len >= 4; len /= 4)
    {
        m_stageOffset[stages++] = floats;
        floats += 6 * (len / 4);
    }
    m_realOffset = floats;
    // The split pass uses k = 0 to M/2 inclusive, hence the extra one. It also keeps the
    // allocation non-empty for orders 0 and 1, where M/2 is 0.
    const int realCount = m / 2 + 1;
    floats += 2 * realCount;

    float* tables = static_cast<float*>(YAlignedMemory::Allocate(sizeof(float) * static_cast<size_t>(floats)));
    int stage = 0;
    for (int len = m; len >= 4; len /= 4, ++stage)
    {
        const int n1 = len / 4;
        float* tw = tables + m_stageOffset[stage];
        for (int p = 0; p < n1; ++p)
        {
            for (int r = 1; r <= 3; ++r)
            {
                // Angles are computed in double from the indices each time and rounded to float
                // only when stored, so errors do not build up along the table as they would with
                // repeated multiplication.
                const double angle = -kTwoPi * r * p / len;
                tw[(2 * r - 2) * n1 + p] = static_cast<float>(std::cos(angle));
                tw[(2 * r - 1) * n1 + p] = static_cast<float>(std::sin(angle));
            }
        }
    }
    float* wr = tables + m_realOffset;
    float* wi = wr + realCount;
    for (int k = 0; k < realCount; ++k)
    {
        const double angle = -kTwoPi * k / n;
        wr[k] = static_cast<float>(std::cos(angle));
        wi[k] = static_cast<float>(std::sin(angle));
    }

    m_tables = tables;
    m_stageCount = stages;
    m_order = order;
    m_size = n;
    m_scaling = scaling;
}

// Runs the M-point complex transform and overwrites both array pairs. The result may end in either
// pair, depending on the number of stages, so callers must read it through outRe and outIm.
void YRealFFT::ComplexForward(float* xr, float* xi, float* yr, float* yi, float*& outRe, float*& outIm) const noexcept
{
    const int m = m_size / 2;
    int len = m;
    int stride = 1;
    for (int stage = 0; stage < m_stageCount; ++stage)
    {
        const int n1 = len / 4;
        const float* tw = m_tables + m_stageOffset[stage];
        // The first stage goes to Radix4First when M is 16 or more and to the scalar routine when
        // M is 4 or 8. After it the stride is 4, 16 and so on, so the later stages take the wide
        // routine.
        if (stride == 1 && n1 % 4 == 0)
            Radix4First(xr, xi, yr, yi, n1, tw);
        else if (stride % 4 == 0)
            Radix4Wide(xr, xi, yr, yi, n1, stride, tw);
        else
            Radix4Scalar(xr, xi, yr, yi, n1, stride, tw);
        // The output just written becomes the next stage's input, so after the loop xr and xi
        // point at the latest result. With no stage at all (M = 1) they still point at the input.
        std::swap(xr, yr);
        std::swap(xi, yi);
        len = n1;
        stride *= 4;
    }
    // Left over when M is an odd power of two: M = 32 goes 32, 8, 2. For even powers len ends at 1
    // and nothing remains to be done.
    if (len == 2)
    {
        Radix2Last(xr, xi, yr, yi, stride);
        std::swap(xr, yr);
        std::swap(xi, yi);
    }
    outRe = xr;
    outIm = xi;
}

// Writes N floats: dst[0] is X[0], dst[1] is X[N/2], and from there dst[2k], dst[2k+1] are the
// real and imaginary parts of X[k]. No scaling is applied. Input 1, 2, 3, 4 gives 10, -2, -2, 2.
// All of src is read into work before dst is written, so the two may be the same array, but work
// must overlap neither.
void YRealFFT::Forward(const float* src, float* dst, void* work) const noexcept
{
    const int n = m_size;
    if (n <= 1)
    {
        if (n == 1)
            dst[0] = src[0];
        return;
    }
    const int m = n / 2;
    float* ar = static_cast<float*>(work);
    float* ai = ar + m;
    float* br = ai + m;
    float* bi = br + m;

    // z[k] = x[2k] + i x[2k+1]
    int k = 0;
    for (; k + 4 <= m; k += 4)
    {
        const __m128 lo = _mm_loadu_ps(src + 2 * k), hi = _mm_loadu_ps(src + 2 * k + 4);
        // Gathers the even-indexed samples x[2k], x[2k+2], x[2k+4], x[2k+6]; the next shuffle
        // gathers the odd ones.
        _mm_storeu_ps(ar + k, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(ai + k, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; k < m; ++k)
    {
        ar[k] = src[2 * k];
        ai[k] = src[2 * k + 1];
    }

    float* zr;
    float* zi;
    ComplexForward(ar, ai, br, bi, zr, zi);

    const float* wr = m_tables + m_realOffset;
    const float* wi = wr + (m / 2 + 1);
    const float z0r = zr[0], z0i = zi[0];
    // X[0] and X[N/2] are both real for real input, so they share the first pair. For k = 0, E is
    // the real part of Z[0] and O its imaginary part, which leaves a sum and a difference.
    dst[0] = z0r + z0i;
    dst[1] = z0r - z0i;

    const int half = m / 2;
    k = 1;
    const __m128 h = _mm_set1_ps(0.5f);
    // Stopping below half keeps the four low bins apart from their four mirrors. For N = 32, M =
    // 16 and half = 8: k = 1 handles bins 1 to 4 with 12 to 15, then the scalar loop does 5 to 8.
    for (; k + 4 <= half; k += 4)
    {
        const __m128 xr = _mm_loadu_ps(zr + k), xi = _mm_loadu_ps(zi + k);
        const __m128 mr = Reverse(_mm_loadu_ps(zr + m - k - 3)), mi = Reverse(_mm_loadu_ps(zi + m - k - 3));
        const __m128 er = _mm_mul_ps(h, _mm_add_ps(xr, mr));
        const __m128 ei = _mm_mul_ps(h, _mm_sub_ps(xi, mi));
        const __m128 orr = _mm_mul_ps(h, _mm_add_ps(xi, mi));
        const __m128 oi = _mm_mul_ps(h, _mm_sub_ps(mr, xr));
        const __m128 twr = _mm_loadu_ps(wr + k), twi = _mm_loadu_ps(wi + k);
        const __m128 tr = _mm_sub_ps(_mm_mul_ps(twr, orr), _mm_mul_ps(twi, oi));
        const __m128 ti = _mm_add_ps(_mm_mul_ps(twr, oi), _mm_mul_ps(twi, orr));
        const __m128 pr = _mm_add_ps(er, tr), pi = _mm_add_ps(ei, ti);
        _mm_storeu_ps(dst + 2 * k, _mm_unpacklo_ps(pr, pi));
        _mm_storeu_ps(dst + 2 * k + 4, _mm_unpackhi_ps(pr, pi));
        // Mirror bins are conj(E - W^k O), so the imaginary part is ti - ei. They are reversed
        // back to rising order before being interleaved.
        const __m128 qr = Reverse(_mm_sub_ps(er, tr)), qi = Reverse(_mm_sub_ps(ti, ei));
        float* mirror = dst + 2 * (m - k - 3);
        _mm_storeu_ps(mirror, _mm_unpacklo_ps(qr, qi));
        _mm_storeu_ps(mirror + 4, _mm_unpackhi_ps(qr, qi));
    }
    for (; k <= half; ++k)
    {
        const float xr = zr[k], xi = zi[k], mr = zr[m - k], mi = zi[m - k];
        const float er = 0.5f * (xr + mr), ei = 0.5f * (xi - mi);
        const float orr = 0.5f * (xi + mi), oi = 0.5f * (mr - xr);
        const float tr = wr[k] * orr - wi[k] * oi, ti = wr[k] * oi + wi[k] * orr;
        dst[2 * k] = er + tr;
        dst[2 * k + 1] = ei + ti;
        // At k = M/2 the bin is its own mirror and is stored once.
        if (k != m - k)
        {
            dst[2 * (m - k)] = er - tr;
            dst[2 * (m - k) + 1] = ti - ei;
        }
    }
}

// Takes the packed layout Forward writes and returns N real samples. As there, src is fully read
// before dst is written, so both may be the same array.
void YRealFFT::Inverse(const float* src, float* dst, void* work) const noexcept
{
    const int n = m_size;
    if (n <= 1)
    {
        if (n == 1)
            dst[0] = src[0];
        return;
    }
    const int m = n / 2;
    float* ar = static_cast<float*>(work);
    float* ai = ar + m;
    float* br = ai + m;
    float* bi = br + m;
    // The unscaled round trip multiplies the signal by N: a factor 2 from leaving out the halves
    // in E' and O', and M from the complex transform. Dividing by N restores the input; in any
    // other mode the factor stays in the output.
    const float scale = m_scaling == kDivideInverse ? 1.0f / static_cast<float>(n) : 1.0f;

    // Z[k] = E'[k] + i O'[k] with E' = X[k] + conj X[M-k], O' = (X[k] - conj X[M-k]) conj W^k,
    // and Z[M-k] = conj(E' - i O'); the scale is folded in here.
    const float x0 = src[0], xm = src[1];
    // The k = 0 case with W^0 = 1, taking the two real bins from the first pair. For 10, -2, -2, 2
    // with scale 1/4 this gives Z[0] = 2 + 3i.
    ar[0] = scale * (x0 + xm);
    ai[0] = scale * (x0 - xm);
    const float* wr = m_tables + m_realOffset;
    const float* wi = wr + (m / 2 + 1);
    const int half = m / 2;
    int k = 1;
    const __m128 s = _mm_set1_ps(scale);
    for (; k + 4 <= half; k += 4)
    {
        const __m128 lo = _mm_loadu_ps(src + 2 * k), hi = _mm_loadu_ps(src + 2 * k + 4);
        const __m128 xr = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 xi = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        const float* mirror = src + 2 * (m - k - 3);
        const __m128 mlo = _mm_loadu_ps(mirror), mhi = _mm_loadu_ps(mirror + 4);
        const __m128 mr = Reverse(_mm_shuffle_ps(mlo, mhi, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128 mi = Reverse(_mm_shuffle_ps(mlo, mhi, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128 er = _mm_add_ps(xr, mr), ei = _mm_sub_ps(xi, mi);
        const __m128 dr = _mm_sub_ps(xr, mr), di = _mm_add_ps(xi, mi);
        const __m128 twr = _mm_loadu_ps(wr + k), twi = _mm_loadu_ps(wi + k);
        // Multiplies by conj W^k, which is why the signs of the twi terms are opposite to those in
        // Forward.
        const __m128 orr = _mm_add_ps(_mm_mul_ps(dr, twr), _mm_mul_ps(di, twi));
        const __m128 oi = _mm_sub_ps(_mm_mul_ps(di, twr), _mm_mul_ps(dr, twi));
        // u = i O'
        const __m128 ur = _mm_sub_ps(_mm_setzero_ps(), oi), ui = orr;
        _mm_storeu_ps(ar + k, _mm_mul_ps(s, _mm_add_ps(er, ur)));
        _mm_storeu_ps(ai + k, _mm_mul_ps(s, _mm_add_ps(ei, ui)));
        // conj(E' - u) has real part er - ur and imaginary part ui - ei; Reverse puts the lanes
        // back in rising order of M-k.
        _mm_storeu_ps(ar + m - k - 3, Reverse(_mm_mul_ps(s, _mm_sub_ps(er, ur))));
        _mm_storeu_ps(ai + m - k - 3, Reverse(_mm_mul_ps(s, _mm_sub_ps(ui, ei))));
    }
    for (; k <= half; ++k)
    {
        const float xr = src[2 * k], xi = src[2 * k + 1], mr = src[2 * (m - k)], mi = src[2 * (m - k) + 1];
        const float er = xr + mr, ei = xi - mi;
        const float dr = xr - mr, di = xi + mi;
        const float orr = dr * wr[k] + di * wi[k], oi = di * wr[k] - dr * wi[k];
        const float ur = -oi, ui = orr;
        ar[k] = scale * (er + ur);
        ai[k] = scale * (ei + ui);
        if (k != m - k)
        {
            ar[m - k] = scale * (er - ur);
            ai[m - k] = scale * (ui - ei);
        }
    }

    // Inverse complex transform: the forward one on exchanged real and imaginary parts.
    float* resultIm;
    float* resultRe;
    // The exchange applies to the output too: the first result array holds the imaginary parts, so
    // resultIm comes before resultRe. Swapping these two arguments would exchange the even and odd
    // samples.
    ComplexForward(ai, ar, bi, br, resultIm, resultRe);

    k = 0;
    for (; k + 4 <= m; k += 4)
    {
        const __m128 re = _mm_loadu_ps(resultRe + k), im = _mm_loadu_ps(resultIm + k);
        // Real parts are the even samples and imaginary parts the odd ones, so interleaving them
        // restores time order.
        _mm_storeu_ps(dst + 2 * k, _mm_unpacklo_ps(re, im));
        _mm_storeu_ps(dst + 2 * k + 4, _mm_unpackhi_ps(re, im));
    }
    for (; k < m; ++k)
    {
        dst[2 * k] = resultRe[k];
        dst[2 * k + 1] = resultIm[k];
    }
}
