#pragma once

#include "foundation/text/YString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class YEnvelopeTarget;

/// The plain text form of an envelope's points: one "x;y" pair a line, no header, no quoting.
///
/// Written lines carry both numbers with six decimals and end in CR LF. Read lines end at LF or a
/// NUL byte, CR bytes are dropped anywhere, and the separator is the line's first ';', else its
/// first ',', else its first TAB (a line with none is skipped). A field's ',' is its decimal
/// point; a field without a number reads as 0. A line whose field holds an infinity, a
/// not-a-number or a hexadecimal number, or a number beyond the double range, is refused. GUI thread.
namespace YEnvelopePointsFile
{
/// One point read from a file, already clamped into the envelope's ranges.
struct Point
{
    double x;
    double y;
};

/// The ranges a read point is clamped into and the most points a read keeps.
struct Limits
{
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    /// Lines beyond this many points are left unread.
    int32_t maxPoints = 2147483647;
};

/// Appends the points of the text's lines to points (up to the limit's count in all).
void Parse(const char* text, size_t size, const Limits& limits, std::vector<Point>& points);

/// Reads the file and puts its points into the target's envelope: the text is read and parsed
/// before the envelope's lock is taken; under it the old points go (with replace), the new ones
/// join, sorted once and normalised. Then the target is notified. At most maxPoints points remain
/// (with replace false the existing points count). Returns the number of points added. Throws the
/// file's YException before anything changed; nothing without an envelope (returns 0).
int32_t Import(YEnvelopeTarget& target, const YString& path, bool replace, int32_t maxPoints);

/// Writes the envelope's points to the file: the text is made under the envelope's shared lock,
/// then written to a new file that takes the old one's place only once complete (a failure
/// leaves the old file as it was). Throws the file's YException.
void Export(YEnvelopeTarget& target, const YString& path);
} // namespace YEnvelopePointsFile

class YControl;

namespace YEnvelopePointsFile
{
/// The "Export CSV" command: asks for a file (`YFileRequests::kExportPoints`) and writes the
/// target's points to it; a failure is shown in an error box, a cancel changes nothing.
void RunExport(YControl* parent, YEnvelopeTarget& target);
/// The "Import CSV" command: asks for a file (`YFileRequests::kImportPoints`) with the option
/// "Replace existing points" (checked at every run), imports it (at most maxPoints points in all)
/// and tells the user "{0} points have been imported."; a failure is shown in an error box and
/// changes nothing, a cancel changes nothing.
void RunImport(YControl* parent, YEnvelopeTarget& target, int32_t maxPoints);
} // namespace YEnvelopePointsFile
