#pragma once

#include "foundation/text/YString.h"

class YGraphLayerOwner;

/// The text a graph editor shows for the value under the mouse on one of its value axes: fills
/// text and returns it.
using YAxisTextFunction = YString& (*)(YString& text, const YGraphLayerOwner& editor, double value);

/// The value as a percentage (`FormatPercent`: 0.5 gives "50.0%").
YString& FormatPercentReadout(YString& text, const YGraphLayerOwner& editor, double value);
/// The value in decibels, sign always shown, two decimals ("+3.00 dB").
YString& FormatDecibelReadout(YString& text, const YGraphLayerOwner& editor, double value);
/// The value with two decimals ("1.25"): the beat readout of a one-bar axis.
YString& FormatTwoDecimals(YString& text, const YGraphLayerOwner& editor, double value);
