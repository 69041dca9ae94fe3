/*
 * Value formatters with one common signature, so a graph editor can pick one per axis through
 * YAxisTextFunction; each overwrites text, returns that same string and ignores the editor
 * argument.
 */
#include "gui/shared/graphs/YAxisReadout.h"

#include "foundation/format/YFormatter.h"
#include "foundation/format/YValueTexts.h"

YString& FormatPercentReadout(YString& text, const YGraphLayerOwner&, double value)
{
    text = FormatPercent(value);
    return text;
}

YString& FormatDecibelReadout(YString& text, const YGraphLayerOwner&, double value)
{
    text = YFormatter(YString::FromLiteral("{+0.2} dB")).ArgDouble(value).GetResult();
    return text;
}

YString& FormatTwoDecimals(YString& text, const YGraphLayerOwner&, double value)
{
    text = YFormatter(YString::FromLiteral("{0.2}")).ArgDouble(value).GetResult();
    return text;
}
