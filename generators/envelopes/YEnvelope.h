#pragma once

#include "foundation/containers/YPointerArray.h"
#include "foundation/text/YString.h"
#include "generators/envelopes/YEnvelopePoint.h"
#include "runtime/events/YEvent.h"

#include <cstdint>
#include <memory>

class YEnvelope;
class YLock;
struct YStoreContext;

/// The argument of an envelope's events: the editing element that changed it (OnChange) or the
/// envelope whose point parameters moved (OnPointParameterChange).
struct YEnvelopeEventArgs : YEventArgs
{
    /// The editing element, for OnChange; null otherwise.
    void* source = nullptr;
    /// The envelope.
    YEnvelope* envelope = nullptr;
    /// OnChange: the point that changed, -1 for any number of points.
    int32_t index = -1;
};

/// An editable curve: an ordered list of owned control points inside an x range and a value range,
/// with a version that moves on every change so that built curves (YEnvelopeCurve) know when to
/// rebuild. It also carries the settings of the editor that shows it and a fixed cache of its first
/// 32 points, which the owner's automatable point parameters move.
///
/// The envelope has no lock of its own: the owner lends one (SetLock). Store and YEnvelopeCurve::Build
/// take it; callers of the other operations that share the envelope hold it. The audio thread
/// evaluates built curves, never the points.
class YEnvelope
{
public:
    /// Envelope flag: the owner publishes the points as parameters; curves built for processing
    /// take position, value, curvature and smoothing of the first 32 points from the point cache.
    static constexpr uint8_t kPointCacheActive = 0x01;
    /// Envelope flag without meaning to the envelope; copied along.
    static constexpr uint8_t kSpareFlag = 0x02;
    /// Envelope flag: the stored form carries "MinX", "MinY", "MaxX" and "MaxY".
    static constexpr uint8_t kRangesStored = 0x04;
    /// Envelope flag: edits through point parameters change the live points and leave the cache.
    static constexpr uint8_t kParameterEditsToCache = 0x08;
    /// Envelope flags of a new envelope.
    static constexpr uint8_t kDefaultFlags = 0x0A;
    /// Number of points mirrored in the point cache.
    static constexpr int32_t kPointCacheSize = 32;

    /// No points, ranges 0..1 x 0..1, a version drawn at random (`DrawVersion`), no lock.
    YEnvelope();
    /// The same with a version its owner drew before (`DrawVersion`): an owner that makes its
    /// envelope only when it is first needed draws its version when it would have made it, so the
    /// framework's random sequence that later draws take stays the same.
    explicit YEnvelope(int32_t version);
    /// A new envelope's version: a draw of the framework's random generator, never -1, so that the
    /// versions of different envelopes almost never meet.
    static int32_t DrawVersion() noexcept;
    /// Deletes the points.
    ~YEnvelope();

    /// Deep copy of the points with the same version, lock, cache, settings and flags as the source;
    /// the events start without handlers.
    YEnvelope(const YEnvelope& other);
    /// Replaces the points by deep copies of the other's and copies ranges, base value, editor settings,
    /// the flags RangesStored, ParameterEditsToCache and the spare one, and the cache; PointCacheActive
    /// is cleared, Assignable set and a new version drawn. Lock and events stay this envelope's.
    YEnvelope& operator=(const YEnvelope& other);

    /// Deletes all points, bumps the version, adds (MinX, a) and (MaxX, b) with the default flags plus
    /// FixedX, refreshes the cache and bumps the version again.
    void Reset(double a, double b);

    /// Number of points.
    int32_t PointCount() const noexcept { return m_points.Count(); }
    /// Point i, unchecked.
    YEnvelopePoint& Point(int32_t i) noexcept { return *m_points[i]; }
    const YEnvelopePoint& Point(int32_t i) const noexcept { return *m_points[i]; }
    /// Appends a point and takes ownership of it; the order is the caller's (SortPoints restores it).
    YEnvelopePoint& AddPoint(std::unique_ptr<YEnvelopePoint> point);
    /// Appends a copy of the point, in a point object the envelope kept from deleted points when it
    /// has one (then it never allocates while the list has room).
    YEnvelopePoint& AddPoint(const YEnvelopePoint& point);
    /// Inserts a copy of the point at index (clamped to 0..count).
    YEnvelopePoint& InsertPoint(int32_t index, const YEnvelopePoint& point);
    /// Makes room for a number of points: the list, the sort's scratch and kept point objects, so
    /// that refilling the envelope with up to count points (DeleteAllPoints, AddPoint, SortPoints,
    /// RemoveDuplicatePoints) never allocates.
    void ReservePoints(int32_t count);
    /// Deletes every point; their objects are kept for the next points added and the list keeps its room.
    void DeleteAllPoints();
    /// Replaces the points by deep copies of the other envelope's; the storage is sized to the count.
    void CopyPoints(const YEnvelope& other);

    /// Removes the point at index, deleting it unless keepObject (the caller then owns it; a deleted
    /// point's object is kept for the next AddPoint); with shrink the storage drops to the new count. Throws YException "Index out of range." unless
    /// 0 <= index < count, before anything changes.
    void RemovePoint(int32_t index, bool keepObject, bool shrink);
    /// The ordering rule of the points: true when right goes before left, that is when its x is smaller
    /// by more than 1e-10, or the two are within 1e-10 and only right is fully fixed.
    static bool TakesRight(const YEnvelopePoint& left, const YEnvelopePoint& right) noexcept;
    /// Orders the points by x, stably; among points within 1e-10 a fully fixed point comes first.
    /// Allocates only when the list outgrew the sort's scratch.
    void SortPoints();
    /// Clamps every point into the ranges and enforces the order (points with FixedX or Locked are
    /// never moved and keep free neighbours 1e-10 away); with PointCacheActive the cache is refreshed
    /// when a position moved.
    void LimitPoints();
    /// LimitPoints, RefreshPointCache and BumpVersion.
    void Normalize();
    /// Removes every point within 1e-10 of its predecessor in both x and value (their objects are
    /// kept, and so is the list's room).
    void RemoveDuplicatePoints();
    /// Stretches the values onto MinY..MaxY (the first point left as it is with keepFirst); nothing
    /// with fewer than two points or when all values are equal. No cache refresh, no version bump.
    void FitValuesToRange(bool keepFirst);

    /// Value of the envelope at x, through a freshly built curve: for set-up paths, not per sample.
    double Evaluate(double x) const;
    /// -1 left of the first point, the count at or right of the last one, else the index i with
    /// x(i) <= x < x(i+1); 0 for an empty envelope.
    int32_t FindPointBefore(double x) const noexcept;
    /// The area of point i that its smoothing widths are fractions of: with Proportional the
    /// smaller half-distance to the neighbours on both sides, else from the midpoint to the previous
    /// point to the midpoint to the next, mirrored at the first and the last point. Needs two points.
    void GetSmoothingBounds(int32_t i, double& left, double& right) const noexcept;
    /// The ends of the smoothing of point i: the bounds scaled by its widths (the left one on both
    /// sides while LockSides is set).
    void GetSmoothingRange(int32_t i, double& left, double& right) const noexcept;
    /// The bounds of a point between its neighbours (null: none on that side).
    static void SmoothingBounds(const YEnvelopePoint& point, const YEnvelopePoint* previous, const YEnvelopePoint* next,
                                double& left, double& right) noexcept;
    /// True when there are no points or every value lies within 1e-10 of v.
    bool IsFlatAt(double v) const noexcept;

    /// Multiplies every x (and with ranges MinX and MaxX) by factor; refreshes the cache, bumps the version.
    void ScaleX(double factor, bool ranges);
    /// Multiplies every value (and with ranges MinY and MaxY) by factor; refreshes the cache, bumps the version.
    void Scale(double factor, bool ranges);
    /// Adds dx to every x and dy to every value (and with ranges to the ranges); refreshes the cache,
    /// bumps the version.
    void Move(double dx, double dy, bool ranges);

    /// Number of selected points.
    int32_t CountSelectedPoints() const noexcept;
    /// Selects every point.
    void SelectAllPoints() noexcept;
    /// Deselects every point.
    void DeselectAllPoints() noexcept;
    /// Deletes every selected point that has neither FixedX nor FixedY.
    void DeleteSelectedPoints();

    /// Copies the first min(count, 32) points, every field, into the point cache.
    void RefreshPointCache() noexcept;
    /// Cache entry i (0..31), unchecked.
    YEnvelopePoint& CachedPoint(int32_t i) noexcept { return m_pointCache[i]; }
    const YEnvelopePoint& CachedPoint(int32_t i) const noexcept { return m_pointCache[i]; }

    /// Change counter: never -1; 0 makes every curve rebuild.
    int32_t Version() const noexcept { return m_version; }
    /// Moves the version on: a negative version becomes 0, otherwise +1 with 32-bit wrap-around.
    void BumpVersion() noexcept;
    /// Sets the version directly (0 forces every curve to rebuild; -1 is taken as 0).
    void SetVersion(int32_t version) noexcept { m_version = version == -1 ? 0 : version; }

    double MinX() const noexcept { return m_minX; }
    double MaxX() const noexcept { return m_maxX; }
    double MinY() const noexcept { return m_minY; }
    double MaxY() const noexcept { return m_maxY; }
    /// Sets the x range (the points are not moved).
    void SetRangeX(double minX, double maxX) noexcept { m_minX = minX; m_maxX = maxX; }
    /// Sets the value range (the points are not moved).
    void SetRangeY(double minY, double maxY) noexcept { m_minY = minY; m_maxY = maxY; }

    /// Saves or loads the envelope in the context's element: its settings as attributes and one
    /// child "Point" per point; a two-point line between corners or midpoints of the range is
    /// written as the single number "ENVPRESET". With normalizeAfterLoad a load ends with the
    /// points held to the ranges and ordered; near-duplicates are removed unless the point cache is
    /// active. Runs under the lock (exclusive when loading, shared when saving); throws "Could not
    /// acquire lock." when it refuses.
    void Store(const YStoreContext& context, bool normalizeAfterLoad);
    /// The point list as child elements named name; loading with clearFirst deletes every point
    /// first. Elements of other names are ignored.
    void StorePoints(const YStoreContext& context, const YString& name, bool clearFirst);

    /// The owner's lock object (not owned), or null for none.
    YLock* GetLock() const noexcept { return m_lock; }
    void SetLock(YLock* lock) noexcept { m_lock = lock; }
    /// The envelope flags (kPointCacheActive, kRangesStored, ...).
    uint8_t Flags() const noexcept { return m_flags; }
    void SetFlags(uint8_t flags) noexcept { m_flags = static_cast<uint8_t>(flags & 0x0F); }
    /// Whether the stored form carries the ranges ("MinX", "MinY", "MaxX", "MaxY").
    bool AreRangesStored() const noexcept { return (m_flags & kRangesStored) != 0; }
    void SetRangesStored(bool on) noexcept { SetFlag(kRangesStored, on); }
    /// Whether processing curves take the first 32 points' positions and shapes from the cache.
    bool IsPointCacheActive() const noexcept { return (m_flags & kPointCacheActive) != 0; }
    void SetPointCacheActive(bool on) noexcept { SetFlag(kPointCacheActive, on); }

    /// Executed by editors after each edit (argument: the editing element).
    YEvent<YEnvelopeEventArgs> OnChange;
    /// Posted by the owner's point-parameter code when a point moved through its parameter.
    YEvent<YEnvelopeEventArgs> OnPointParameterChange;

    /// Reference value of the value axis: editors fill the area from the curve to it.
    double m_baseY = 0.0;
    /// Editor settings kept in the stored form.
    int32_t m_overrideUnitsX = 0; ///< unit code of the x grid instead of the editor's own; 0 none
    int32_t m_overrideUnitsY = 0; ///< the same for the value axis
    bool m_snapToGridX = false;   ///< the editor snaps x to the grid
    bool m_snapToGridY = false;   ///< the editor snaps values to the grid
    bool m_drawingMode = false;   ///< the editor lets the user draw
    bool m_assignable = true;     ///< the owner may publish the points as parameters

private:
    void SetFlag(uint8_t flag, bool on) noexcept
    {
        m_flags = static_cast<uint8_t>(on ? (m_flags | flag) : (m_flags & ~flag));
    }
    // The two order passes of LimitPoints.
    void EnforceOrder() noexcept;
    // The hash of the positions that tells LimitPoints whether a position moved.
    uint64_t PositionHash() const noexcept;
    // Sets the storage to the count: inline up to 8, else the next power of two.
    void ShrinkStorage();
    // Keeps a point object that leaves the list for the next AddPoint.
    void KeepSpare(YEnvelopePoint* point);

    YPointerArray<YEnvelopePoint, 8> m_points;
    // Point objects of deleted points, reused by AddPoint: owners that rebuild their points at
    // every parameter update (transfer curves on the audio thread) never allocate once warm.
    YPointerArray<YEnvelopePoint> m_spare;
    // The other storage of SortPoints' merge passes.
    YSmallArray<YEnvelopePoint*, 8> m_sortScratch;
    int32_t m_version = 0;
    YLock* m_lock = nullptr;
    YEnvelopePoint m_pointCache[kPointCacheSize];
    double m_minX = 0.0;
    double m_maxX = 1.0;
    double m_minY = 0.0;
    double m_maxY = 1.0;
    uint8_t m_flags = kDefaultFlags;
};
