#pragma once

#include "generators/envelopes/YEnvelopePoint.h"

#include <cstdint>
#include <memory>
#include <vector>

/// An editable curve: an ordered list of owned control points inside an x range and a y range, with
/// a version that moves on every change so that built curves (YEnvelopeCurve) know when to rebuild.
///
/// Not synchronised: owners that share an envelope between threads guard it themselves; the audio
/// thread evaluates built curves, never the points.
class YEnvelope
{
public:
    /// No points, ranges 0..1 x 0..1, a version drawn at random (never -1).
    YEnvelope();
    /// Deletes the points.
    ~YEnvelope();

    /// Deep copy of the points and the same version and ranges as the source.
    YEnvelope(const YEnvelope& other);
    /// Replaces the points by deep copies of the other's, copies the ranges and draws a new version.
    YEnvelope& operator=(const YEnvelope& other);

    /// Deletes all points, bumps the version, adds (MinX, a) and (MaxX, b) with the default flags plus
    /// FixedX, then bumps the version again.
    void Reset(double a, double b);

    /// Number of points.
    int32_t PointCount() const noexcept { return static_cast<int32_t>(m_points.size()); }
    /// Point i, unchecked.
    YEnvelopePoint& Point(int32_t i) noexcept { return *m_points[static_cast<std::size_t>(i)]; }
    const YEnvelopePoint& Point(int32_t i) const noexcept { return *m_points[static_cast<std::size_t>(i)]; }
    /// Appends a point and takes ownership of it; the order is the caller's (SortPoints restores it).
    YEnvelopePoint& AddPoint(std::unique_ptr<YEnvelopePoint> point);
    /// Appends a copy of the point.
    YEnvelopePoint& AddPoint(const YEnvelopePoint& point);
    /// Reserves room for a number of points.
    void ReservePoints(int32_t count);
    /// Deletes every point.
    void DeleteAllPoints();

    /// Orders the points by x, stably; among points within 1e-10 a fully fixed point comes first.
    void SortPoints();
    /// Clamps every point into the ranges and enforces the order (points with FixedX or Locked are
    /// never moved and keep free neighbours 1e-10 away).
    void LimitPoints();
    /// Removes every point within 1e-10 of its predecessor in both x and y.
    void RemoveDuplicatePoints();

    /// Value of the envelope at x, through a freshly built curve: for set-up paths, not per sample.
    double Evaluate(double x) const;

    /// Change counter: never -1; 0 makes every curve rebuild.
    int32_t Version() const noexcept { return m_version; }
    /// Moves the version on: a negative version becomes 0, otherwise +1 with 32-bit wrap-around.
    void BumpVersion() noexcept;
    /// Sets the version directly (0 forces every curve to rebuild).
    void SetVersion(int32_t version) noexcept { m_version = version == -1 ? 0 : version; }

    double MinX() const noexcept { return m_minX; }
    double MaxX() const noexcept { return m_maxX; }
    double MinY() const noexcept { return m_minY; }
    double MaxY() const noexcept { return m_maxY; }
    /// Sets the x range (the points are not moved).
    void SetRangeX(double minX, double maxX) noexcept { m_minX = minX; m_maxX = maxX; }
    /// Sets the y range (the points are not moved).
    void SetRangeY(double minY, double maxY) noexcept { m_minY = minY; m_maxY = maxY; }

private:
    std::vector<std::unique_ptr<YEnvelopePoint>> m_points;
    int32_t m_version = 0;
    double m_minX = 0.0;
    double m_maxX = 1.0;
    double m_minY = 0.0;
    double m_maxY = 1.0;
};
