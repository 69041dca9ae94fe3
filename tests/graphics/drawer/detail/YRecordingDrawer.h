/*
 * Turns each drawing call into one line of text and appends it to a list, in the order the calls
 * arrive. Every painting override formats its arguments with the Text overloads, adds alpha and
 * mode through Tail where it has both, and hands the line to Add. The size and clip queries answer
 * from fixed numbers and the clip field and leave no line. Bitmaps, masks, fonts, strings and
 * colour sources are not written, so tests can tell calls apart only by the arguments that are.
 */
#pragma once

#include "graphics/drawer/YDrawer.h"
#include "graphics/raster/YDoubleRect.h"

#include <sstream>
#include <string>
#include <vector>

// A drawer that paints nothing and writes down every drawing call it receives, one line each, so
// that tests of the painters built on the interface read which operations they called with what.
// Its clip rectangle is a plain field.
class YRecordingDrawer : public YDrawer
{
public:
    // Grows with each recorded call and is not emptied here; a test that wants only later calls
    // clears it itself.
    std::vector<std::string> calls;
    // The edges are inclusive, so 0..999 covers the 1000 by 1000 surface that GetWidth and
    // GetHeight report. Setting the field directly changes the clip without adding a line.
    YRect clip{0, 0, 999, 999};

    // The Text overloads are public and static, so a test can format an expected value exactly as
    // the recorder does.
    static std::string Text(const YRect& r)
    {
        std::ostringstream out;
        out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
        return out.str();
    }
    // Stream output gives up to six significant digits and drops trailing zeros, so 2.5 is written
    // as 2.5 and 3.0 as 3. Differences beyond the sixth digit do not show.
    static std::string Text(const YDoubleRect& r)
    {
        std::ostringstream out;
        out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
        return out.str();
    }
    static std::string Text(YPoint p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }
    static std::string Text(const YDoublePoint& p)
    {
        std::ostringstream out;
        out << "(" << p.x << ", " << p.y << ")";
        return out.str();
    }
    // Points stand in brackets with a space between them, as in [(1, 2) (3, 4)]; an empty array
    // gives [].
    static std::string Text(const YPointArray& points)
    {
        std::string text = "[";
        for (int32_t i = 0; i < points.Count(); ++i)
        {
            if (i > 0)
                text += ' ';
            text += Text(points[i]);
        }
        text += ']';
        return text;
    }
    // Hexadecimal without leading zeros: a value of 0x00FF0000 is written as ff0000, so a colour
    // of alpha 0 can be shorter than eight digits.
    static std::string Text(const YColor& c)
    {
        std::ostringstream out;
        out << std::hex << c.Value();
        return out.str();
    }

    int32_t GetWidth() const override { return 1000; }
    int32_t GetHeight() const override { return 1000; }
    // The caller's rectangle receives a copy and the returned pointer refers to it, so writing
    // through the pointer leaves the recorder's clip alone.
    YRect* GetClipRect(YRect& out) override
    {
        out = clip;
        return &out;
    }
    // Stores the rectangle as well as recording it, so a painter that saves, narrows and restores
    // the clip reads back what it set. The rectangle is taken as given, without limiting it to the
    // surface.
    void SetClipRect(const YRect& rect) override
    {
        clip = rect;
        Add("SetClipRect " + Text(rect));
    }
    void PatBlt(const YRect& dest, const YBitmap&, const YRect& part, uint8_t alpha, int32_t mode) override
    {
        Add("PatBlt " + Text(dest) + " " + Text(part) + Tail(alpha, mode));
    }
    // A copy to (0, 0, 9, 9) from origin (2, 3) with alpha 255 and mode 1 is recorded as "BitBlt
    // (0, 0, 9, 9) (2, 3) 255 1".
    void BitBlt(const YRect& dest, const YBitmap&, YPoint origin, uint8_t alpha, int32_t mode) override
    {
        Add("BitBlt " + Text(dest) + " " + Text(origin) + Tail(alpha, mode));
    }
    void AlphaMask(const YRect& dest, const YAlphaMask&, YPoint origin, const YColor& colour, int32_t mode) override
    {
        Add("AlphaMask " + Text(dest) + " " + Text(origin) + " " + Text(colour) + " " + std::to_string(mode));
    }
    void StretchBlt(const YRect& dest, const YBitmap&, const YRect& part, uint8_t alpha, int32_t mode) override
    {
        Add("StretchBlt " + Text(dest) + " " + Text(part) + Tail(alpha, mode));
    }
    // The F in the recorded name tells this overload from the integer one; otherwise whole-number
    // coordinates would make both lines the same.
    void StretchBlt(const YDoubleRect& dest, const YBitmap&, const YRect& part, uint8_t alpha, int32_t mode) override
    {
        Add("StretchBltF " + Text(dest) + " " + Text(part) + Tail(alpha, mode));
    }
    void StretchBltH(const YRect& dest, const YBitmap&, const YRect& part, uint8_t alpha, int32_t mode) override
    {
        Add("StretchBltH " + Text(dest) + " " + Text(part) + Tail(alpha, mode));
    }
    void StretchBltV(const YRect& dest, const YBitmap&, const YRect& part, uint8_t alpha, int32_t mode) override
    {
        Add("StretchBltV " + Text(dest) + " " + Text(part) + Tail(alpha, mode));
    }
    void RotatedBlt(const YRect& dest, const YBitmap&, const YRect& part, float angle, uint8_t alpha,
                    int32_t mode) override
    {
        // std::to_string writes the angle with six decimals, so 45 degrees appears as 45.000000,
        // unlike the coordinates that go through Text.
        Add("RotatedBlt " + Text(dest) + " " + Text(part) + " " + std::to_string(angle) + Tail(alpha, mode));
    }
    void StretchBltArc(const YRect& dest, const YBitmap&, const YRect& part, double a, double b, uint8_t alpha,
                       int32_t mode) override
    {
        Add("StretchBltArc " + Text(dest) + " " + Text(part) + " " + std::to_string(a) + " " + std::to_string(b) +
            Tail(alpha, mode));
    }
    // The flags are written as a decimal number. Two calls that differ only in font or string
    // leave the same line.
    void AlignedTextOut(const YFont&, const YRect& rect, const YString&, uint8_t flags, const YColor& colour,
                        int32_t mode) override
    {
        Add("AlignedTextOut " + Text(rect) + " " + std::to_string(flags) + " " + Text(colour) + " " +
            std::to_string(mode));
    }
    // Of the pen, only colour and mode are written; its width is not part of the line.
    void LineTo(const YPoint& point, const YPen& pen) override
    {
        Add("LineTo " + Text(point) + " " + Text(pen.colour) + " " + std::to_string(pen.mode));
    }
    void Line(const YPoint& a, const YPoint& b, const YPen& pen) override
    {
        Add("Line " + Text(a) + " " + Text(b) + " " + Text(pen.colour) + " " + std::to_string(pen.mode));
    }
    void EndLineToF() override { Add("EndLineToF"); }
    void LineToF(const YDoublePoint& point, const YPen& pen) override
    {
        Add("LineToF " + Text(point) + " " + Text(pen.colour) + " " + std::to_string(pen.mode));
    }
    // Recorded as LineF, to keep it apart from the integer overload.
    void Line(const YDoublePoint& a, const YDoublePoint& b, const YPen& pen) override
    {
        Add("LineF " + Text(a) + " " + Text(b) + " " + Text(pen.colour) + " " + std::to_string(pen.mode));
    }
    // The rectangle arrives by non-const reference but is only read here, so the caller's copy
    // stays as it was.
    void Rectangle(YRect& rect, const YColor& colour, int32_t mode) override
    {
        Add("Rectangle " + Text(rect) + " " + Text(colour) + " " + std::to_string(mode));
    }
    void FillRectangle(YRect& rect, const YColor& colour, int32_t mode) override
    {
        Add("FillRectangle " + Text(rect) + " " + Text(colour) + " " + std::to_string(mode));
    }
    void FillRectangleGradient(YRect& rect, const YColor& start, const YColor& end, int32_t direction,
                               int32_t mode) override
    {
        Add("FillRectangleGradient " + Text(rect) + " " + Text(start) + " " + Text(end) + " " +
            std::to_string(direction) + " " + std::to_string(mode));
    }
    void RoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) override
    {
        Add("RoundRectangle " + Text(rect) + " " + std::to_string(radius) + " " + Text(colour) + " " +
            std::to_string(mode));
    }
    void FillRoundRectangle(YRect& rect, int32_t radius, const YColor& colour, int32_t mode) override
    {
        Add("FillRoundRectangle " + Text(rect) + " " + std::to_string(radius) + " " + Text(colour) + " " +
            std::to_string(mode));
    }
    void Circle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) override
    {
        Add("Circle " + Text(centre) + " " + std::to_string(radius) + " " + Text(colour) + " " + std::to_string(mode));
    }
    void FillCircle(YPoint centre, int32_t radius, const YColor& colour, int32_t mode) override
    {
        // The clip in force is added to the line, so a test can check which part of the circle was
        // to be painted without matching up earlier SetClipRect lines.
        Add("FillCircle " + Text(centre) + " " + std::to_string(radius) + " " + Text(colour) + " " +
            std::to_string(mode) + " clip " + Text(clip));
    }
    void FillTriangle(YPoint a, YPoint b, YPoint c, const YColor& colour, int32_t mode) override
    {
        Add("FillTriangle " + Text(a) + " " + Text(b) + " " + Text(c) + " " + Text(colour) + " " + std::to_string(mode));
    }
    void PolyLine(const YPointArray& points, const YPen& pen, const YPoint& offset) override
    {
        // Here the pen's width is written as well, between its colour and its mode.
        Add("PolyLine " + Text(points) + " " + Text(pen.colour) + " " + std::to_string(pen.width) + " " +
            std::to_string(pen.mode) + " " + Text(offset));
    }
    void PolyLineF(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) override
    {
        // Only the number of points is kept, not their coordinates, and neither the pen's width
        // nor its mode is written.
        Add("PolyLineF " + std::to_string(points.Count()) + " " + Text(pen.colour) + " " + Text(offset));
    }
    void FillPolygon(const YPointArray& points, const YColor& colour, int32_t mode, const YPoint& offset) override
    {
        Add("FillPolygon " + Text(points) + " " + Text(colour) + " " + std::to_string(mode) + " " + Text(offset));
    }
    void FillPolygon(const YDoublePointArray& points, const YColor& colour, int32_t mode, const YPoint& offset) override
    {
        // The F marks the floating-point overload, which records a count where the integer one
        // lists each point.
        Add("FillPolygonF " + std::to_string(points.Count()) + " " + Text(colour) + " " + std::to_string(mode) + " " +
            Text(offset));
    }
    void PaintHorizontalPolyLine(const YDoublePointArray& points, const YPen& pen, const YPoint& offset) override
    {
        Add("PaintHorizontalPolyLine " + std::to_string(points.Count()) + " " + Text(pen.colour) + " " + Text(offset));
    }
    void PaintHorizontalGraph(YDoublePointArray& points, int32_t base, YColorSource&, int32_t mode,
                              const YPoint& offset) override
    {
        // The points are left unmodified although the interface allows changing them. The colour
        // source is neither asked nor recorded.
        Add("PaintHorizontalGraph " + std::to_string(points.Count()) + " " + std::to_string(base) + " " +
            std::to_string(mode) + " " + Text(offset));
    }
    void PaintHorizontalIntervalGraph(YDoublePointArray& upper, const YDoublePointArray& lower, const YColor& colour,
                                      int32_t mode, const YPoint& offset) override
    {
        // Both counts are written, upper first, so curves of unequal length can be seen in the
        // line.
        Add("PaintHorizontalIntervalGraph " + std::to_string(upper.Count()) + " " + std::to_string(lower.Count()) +
            " " + Text(colour) + " " + std::to_string(mode) + " " + Text(offset));
    }
    void SetPixel(const YPoint& point, const YColor& colour) override
    {
        Add("SetPixel " + Text(point) + " " + Text(colour));
    }

private:
    // std::to_string takes the alpha as an integer and writes 255 as digits; sending a uint8_t to
    // a stream would write a character instead. The leading space lets callers append the result
    // directly.
    static std::string Tail(uint8_t alpha, int32_t mode)
    {
        return " " + std::to_string(alpha) + " " + std::to_string(mode);
    }
    // Takes the string by value and moves it into the list, so the finished line is not copied
    // again.
    void Add(std::string call) { calls.push_back(std::move(call)); }
};
