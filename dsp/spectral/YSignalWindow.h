#pragma once

#include "foundation/containers/YAlignedBuffer.h"

#include <cstdint>

/// The modified Bessel function of the first kind of order 0, by its power series (Kaiser window).
double BesselI0(double x);

/// One analysis window of length N with its sum and sum of squares.
///
/// Types, by the names the analyzers list: 0 "Rectangular", 1 "Hamming", 2 "Hann", 3 "Blackman",
/// 4 "Cosine", 5 "Lanczos", 6 "Bartlett", 7 "Gauss", 8 "Kaiser". All but Kaiser span 0 .. N - 1
/// symmetrically; Kaiser is centred on N/2 with width N and its attenuation comes from Parameter().
/// A window of one point is 1 for every type.
class YSignalWindow
{
public:
    enum Type : int32_t
    {
        kRectangular = 0,
        kHamming = 1,
        kHann = 2,
        kBlackman = 3,
        kCosine = 4,
        kLanczos = 5,
        kBartlett = 6,
        kGauss = 7,
        kKaiser = 8
    };
    /// Number of window types.
    static constexpr int kTypeCount = 9;
    /// The listed name of a type ("Hann", ...), or nullptr outside 0 .. 8.
    static const char* TypeName(int type);

    /// An empty window of the given type (not generated until Set or Generate) and Kaiser attenuation.
    explicit YSignalWindow(int type = kRectangular, double parameter = 0.0);

    /// Regenerates the window only when the type or the length differ from the stored ones; a change
    /// of the complementary flag alone keeps the old window. Allocates when the length grows.
    void Set(int length, int type, bool complementary);
    /// Resizes and fills the window; with `complementary`, data[i] = 1 - data[i + N/2] over the
    /// first half, so the window and its copy shifted by half a length add up to 1 there.
    /// Lengths below 1 leave it empty. Throws YException "Unknown signal window type." (code 0) for a
    /// type above 8, after the buffer is resized and the type and length are stored.
    void Generate(int length, int type, bool complementary);

    const float* Data() const noexcept { return m_data.Data(); }
    int Count() const noexcept { return m_data.Count(); }
    int Capacity() const noexcept { return m_data.Capacity(); }
    int Type() const noexcept { return m_type; }
    int Length() const noexcept { return m_length; }
    /// Sum of the window values.
    float Sum() const noexcept { return m_sum; }
    /// Sum of the squares of the window values.
    float SumSquares() const noexcept { return m_sumSquares; }
    /// Kaiser attenuation A in decibels; takes effect at the next generation.
    double Parameter() const noexcept { return m_parameter; }
    void SetParameter(double parameter) noexcept { m_parameter = parameter; }

private:
    void Fill(int n, int type);

    YAlignedBuffer<float> m_data;
    int32_t m_type;
    int32_t m_length = 0;
    float m_sum = 0.0f;
    float m_sumSquares = 0.0f;
    double m_parameter;
};
