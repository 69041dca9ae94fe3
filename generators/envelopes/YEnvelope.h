#pragma once

#include "foundation/text/YString.h"
#include "generators/envelopes/YEnvelopePoint.h"

#include <cstdint>
#include <memory>
#include <vector>

class YLock;
struct YStoreContext;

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
    /// Appends a copy of the point, in a point object the envelope kept from deleted points when it
    /// has one (then it never allocates while the list has room).
    YEnvelopePoint& AddPoint(const YEnvelopePoint& point);
    /// Makes room for a number of points: the list, the sort's scratch and kept point objects, so
    /// that refilling the envelope with up to count points (DeleteAllPoints, AddPoint, SortPoints,
    /// RemoveDuplicatePoints) never allocates.
    void ReservePoints(int32_t count);
    /// Deletes every point; their objects are kept for the next points added.
    void DeleteAllPoints();

    /// Orders the points by x, stably; among points within 1e-10 a fully fixed point comes first.
    /// Allocates only when the list outgrew the sort's scratch.
    void SortPoints();
    /// Clamps every point into the ranges and enforces the order (points with FixedX or Locked are
    /// never moved and keep free neighbours 1e-10 away).
    void LimitPoints();
    /// Removes every point within 1e-10 of its predecessor in both x and y (their objects are kept).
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

    /// Saves or loads the envelope in the context's element: its settings as attributes and one
    /// child "Point" per point; a two-point line between corners or midpoints of the range is
    /// written as the single number "ENVPRESET". With normalizeAfterLoad a load ends with the
    /// points held to the ranges and ordered, and near-duplicates removed. Runs under the lock
    /// when one is set (exclusive when loading, shared when saving); throws "Could not acquire
    /// lock." when it refuses.
    void Store(const YStoreContext& context, bool normalizeAfterLoad);
    /// The point list as child elements named name; loading with clearFirst deletes every point
    /// first. Elements of other names are ignored.
    void StorePoints(const YStoreContext& context, const YString& name, bool clearFirst);

    /// The owner's lock object (not owned), or null for none.
    YLock* GetLock() const noexcept { return m_lock; }
    void SetLock(YLock* lock) noexcept { m_lock = lock; }
    /// Whether the stored form carries the ranges ("MinX", "MinY", "MaxX", "MaxY").
    bool AreRangesStored() const noexcept { return m_rangesStored; }
    void SetRangesStored(bool on) noexcept { m_rangesStored = on; }

    /// Editor settings kept in the stored form.
    bool m_assignable = true;    ///< the owner may publish the points as parameters
    bool m_drawingMode = false;  ///< the editor lets the user draw
    bool m_snapToGridX = false;  ///< the editor snaps x to the grid
    bool m_snapToGridY = false;  ///< the editor snaps values to the grid
    int32_t m_overrideUnitsX = 0; ///< unit code of the x grid instead of the editor's own; 0 none
    int32_t m_overrideUnitsY = 0; ///< the same for the value axis

private:
    // Keeps a point object that leaves the list for the next AddPoint.
    void KeepSpare(std::unique_ptr<YEnvelopePoint> point);

    std::vector<std::unique_ptr<YEnvelopePoint>> m_points;
    // Point objects of deleted points, reused by AddPoint: owners that rebuild their points at
    // every parameter update (transfer curves on the audio thread) never allocate once warm.
    std::vector<std::unique_ptr<YEnvelopePoint>> m_spare;
    // The other storage of SortPoints' merge passes.
    std::vector<std::unique_ptr<YEnvelopePoint>> m_sortScratch;
    int32_t m_version = 0;
    double m_minX = 0.0;
    double m_maxX = 1.0;
    double m_minY = 0.0;
    double m_maxY = 1.0;
    YLock* m_lock = nullptr;
    bool m_rangesStored = false;
};
