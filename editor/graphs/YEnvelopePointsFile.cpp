/*
 * Converts between an envelope's points and lines of text, and moves that text from and to files.
 * Import reads the whole file, lets Parse split it into lines and fields, and only then locks the
 * envelope to add the points. Export goes the other way: it builds the text under a shared lock
 * and writes the file after releasing it.
 */
#include "editor/graphs/YEnvelopePointsFile.h"

#include "editor/graphs/YEnvelopeTarget.h"
#include "foundation/core/YScopedLock.h"
#include "generators/envelopes/YEnvelope.h"
#include "platform/ClassicNumbers.h"
#include "runtime/streams/YFileStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace YEnvelopePointsFile
{
namespace
{

bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The word must be given in lower case, as only the text's letters are folded. Only the start is
// compared, so "info" matches "inf" too.
bool StartsWithNoCase(const char* p, const char* end, const char* word)
{
    for (; *word != '\0'; ++p, ++word)
        if (p == end || (*p | 0x20) != *word)
            return false;
    return true;
}

/// Reads the field [p, end) as the framework's decimal conversion does (',' taken as '.', leading
/// blanks, sign, digits, fraction, exponent; no number gives 0). False for the forms the runtime's
/// conversion would also take but a table of points must not hold: infinities, not-a-numbers,
/// hexadecimal numbers and numbers beyond the double range.
bool ReadField(const char* p, const char* end, double& value)
{
    while (p != end && IsBlank(*p))
        ++p;
    const char* const start = p;
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    // Tested after the sign, so "-inf" is refused as well.
    if (StartsWithNoCase(p, end, "inf") || StartsWithNoCase(p, end, "nan"))
        return false;
    // Only a real hexadecimal number is refused. A bare "0x" or "0xg" goes on and reads as the 0
    // before the x.
    if (end - p >= 3 && p[0] == '0' && (p[1] | 0x20) == 'x' &&
        (IsHexDigit(p[2]) || ((p[2] == '.' || p[2] == ',') && end - p >= 4 && IsHexDigit(p[3]))))
        return false;
    auto isPoint = [](char c) { return c == '.' || c == ','; };
    const char* digits = p;
    while (p != end && IsDigit(*p))
        ++p;
    bool any = p != digits;
    if (p != end && isPoint(*p))
    {
        const char* const fraction = ++p;
        while (p != end && IsDigit(*p))
            ++p;
        any = any || p != fraction;
    }
    if (!any)
    {
        value = 0;
        return true;
    }
    if (p != end && (*p | 0x20) == 'e')
    {
        const char* q = p + 1;
        if (q != end && (*q == '+' || *q == '-'))
            ++q;
        // An exponent counts only if it has a digit: "2e-3" is taken whole, while "2e" and "2e-"
        // read as 2. Whatever follows the number is ignored, so "12abc" is 12.
        if (q != end && IsDigit(*q))
        {
            while (q != end && IsDigit(*q))
                ++q;
            p = q;
        }
    }
    const size_t length = static_cast<size_t>(p - start);
    char local[64];
    std::string heap;
    char* number = local;
    // The terminating NUL needs a place, so up to 63 characters fit the local buffer and longer
    // numbers go to the heap.
    if (length >= sizeof local)
    {
        heap.resize(length + 1);
        number = heap.data();
    }
    for (size_t i = 0; i < length; ++i)
        number[i] = start[i] == ',' ? '.' : start[i];
    number[length] = '\0';
    value = ClassicTextToDouble(number);
    return std::isfinite(value);
}

/// The separator of the line [begin, end): its first ';', else its first ',', else its first TAB.
const char* FindSeparator(const char* begin, const char* end)
{
    // The kind of separator decides, not its position: "1,5;2" splits at the semicolon into 1.5
    // and 2, while "1,5,2" splits at the first comma into 1 and 5.2.
    for (char separator : {';', ',', '\t'})
        if (const void* found = std::memchr(begin, separator, static_cast<size_t>(end - begin)))
            return static_cast<const char*>(found);
    return nullptr;
}

double Clamp(double v, double minimum, double maximum)
{
    // If minimum exceeds maximum the result is minimum, a case std::clamp leaves undefined.
    return std::max(std::min(v, maximum), minimum);
}

void AppendNumber(std::string& text, double value)
{
    // Without this, a tiny negative value would be written as "-0.000000".
    if (std::fabs(value) < 1e-6)
        value = 0.0;
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so the conversion cannot run out of room.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    text.append(buffer, written.ptr);
}

} // namespace

void Parse(const char* text, size_t size, const Limits& limits, std::vector<Point>& points)
{
    const char* const end = text + size;
    std::string line;
    for (const char* p = text; p < end && static_cast<int64_t>(points.size()) < limits.maxPoints;)
    {
        const char* lineEnd = p;
        while (lineEnd != end && *lineEnd != '\n' && *lineEnd != '\0')
            ++lineEnd;
        const char* begin = p;
        p = lineEnd + 1;
        // A CR may stand anywhere; only lines that hold one are copied without them.
        const char* stop = lineEnd;
        if (std::memchr(begin, '\r', static_cast<size_t>(lineEnd - begin)) != nullptr)
        {
            line.clear();
            for (const char* c = begin; c != lineEnd; ++c)
                if (*c != '\r')
                    line.push_back(*c);
            // The fields now point into the reused buffer, which stays valid until a later line
            // refills it.
            begin = line.data();
            stop = begin + line.size();
        }
        const char* const separator = FindSeparator(begin, stop);
        double x, y;
        // Skipped lines do not count towards the maximum. A line of words such as "x;y" is not
        // skipped: both fields read as 0 and give a point, clamped like the others.
        if (separator == nullptr || !ReadField(begin, separator, x) || !ReadField(separator + 1, stop, y))
            continue;
        points.push_back({Clamp(x, limits.minX, limits.maxX), Clamp(y, limits.minY, limits.maxY)});
    }
}

int32_t Import(YEnvelopeTarget& target, const YString& path, bool replace, int32_t maxPoints)
{
    std::string text;
    {
        YFileStream file(path, YFileStream::kRead);
        for (;;)
        {
            const size_t used = text.size();
            text.resize(used + 65536);
            const int64_t read = file.Read(text.data() + used, 65536);
            // Cuts the block back to what was really read, so the text holds no padding at its
            // end.
            text.resize(used + static_cast<size_t>(read));
            if (read == 0)
                break;
        }
    }
    YEnvelope* envelope = target.GetEnvelope();
    if (envelope == nullptr)
        return 0;
    Limits limits{envelope->MinX(), envelope->MaxX(), envelope->MinY(), envelope->MaxY(), maxPoints};
    // Existing points use up part of the maximum: with 100 allowed and 97 present, 3 more are
    // read. An envelope already over the maximum gives 0, not a negative limit.
    if (!replace)
        limits.maxPoints = std::max(0, maxPoints - envelope->PointCount());
    std::vector<Point> points;
    Parse(text.data(), text.size(), limits, points);

    const int32_t added = static_cast<int32_t>(points.size());
    {
        YScopedLock hold(target.GetEnvelopeLock());
        if (replace)
            envelope->DeleteAllPoints();
        envelope->ReservePoints(envelope->PointCount() + added);
        for (const Point& point : points)
            envelope->AddPoint(YEnvelopePoint(point.x, point.y));
        envelope->SortPoints();
        envelope->Normalize();
    }
    // Called after the block above has released the lock, so the change event does not run under
    // it.
    target.NotifyChanged();
    return added;
}

void Export(YEnvelopeTarget& target, const YString& path)
{
    std::string text;
    // Without an envelope the text stays empty, and an empty file is written.
    if (YEnvelope* envelope = target.GetEnvelope())
    {
        YScopedLock hold(target.GetEnvelopeLock(), true, YLock::kShared);
        // A typical line such as "0.500000;0.250000" with its CR LF takes 19 bytes; longer ones
        // just make the string grow.
        text.reserve(static_cast<size_t>(envelope->PointCount()) * 20);
        for (int32_t i = 0; i < envelope->PointCount(); ++i)
        {
            AppendNumber(text, envelope->Point(i).x);
            text.push_back(';');
            AppendNumber(text, envelope->Point(i).y);
            text.append("\r\n");
        }
    }
    YFileStream file(path, YFileStream::kWrite | YFileStream::kCreate);
    file.Write(text.data(), static_cast<int64_t>(text.size()));
    file.Close();
}

} // namespace YEnvelopePointsFile
