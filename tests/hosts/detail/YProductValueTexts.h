#pragma once

#include <cmath>

/// Texts a host or a user gives the product's host parameters, one or more per unit the
/// parameters show (decibels, percent, bank names, switch words, choice words, the infinities),
/// and the normalised position each names. A text that names a value the parameter shows exactly
/// gives that value's position exactly: the nearest number to the exact fraction of the range
/// (the decibel knobs are linear in decibels between the ends they show, -24 to +24 dB, and -40 to
/// +40 dB for the compressor's Gain). NaN: a position that shows the text, the position not fixed.
struct YProductValueText
{
    const char* title;
    const char* text;
    double position;
};

inline constexpr YProductValueText kProductValueTexts[] = {
    {"Preamp -> Gain", "0 dB", 0.5},
    {"Preamp -> Gain", "-6 dB", 18.0 / 48.0},
    {"Preamp -> Gain", "+12 dB", 36.0 / 48.0},
    {"Preamp -> Gain", "24 dB", 1.0},
    {"Preamp -> Gain", "-24 dB", 0.0},
    {"Preamp -> Gain", "inf", 1.0},
    {"Preamp -> Gain", "-inf", 0.0},
    {"Preamp -> Mojo", "100%", 1.0},
    {"Preamp -> Mojo", "70 %", 0.7},
    {"Preamp -> Mojo", "20 %", 0.2},
    {"Preamp -> Mojo", "12.5%", 0.125},
    {"Preamp -> Mojo", "0%", 0.0},
    {"Preamp -> Mojo", "inf", 1.0},
    {"Preamp -> Mojo", "-inf", 0.0},
    {"Preamp -> Style", "American", 0.5},
    {"Preamp -> Style", "german", 1.0},
    {"Preamp -> Style", "50% British, 50% American", 0.25},
    {"Preamp -> Bypass Preamp", "On", 1.0},
    {"Preamp -> Bypass Preamp", "Off", 0.0},
    {"Balancer -> Leveller", "70 %", 0.7},
    {"Balancer -> Seer", "100%", 1.0},
    {"Balancer -> Seer", "20 %", 0.2},
    {"Balancer -> Seer", "70 %", 0.7},
    {"Balancer -> Seer", "12", 0.12},
    {"Balancer -> Seer", "inf", 1.0},
    {"Balancer -> Balancer Bypass", "On", 1.0},
    {"Compressor -> Gain", "-6 dB", 34.0 / 80.0},
    {"Compressor -> Gain", "+12 dB", 52.0 / 80.0},
    {"Compressor -> Gain", "24 dB", 64.0 / 80.0},
    {"Compressor -> Gain", "2", 42.0 / 80.0},
    {"Compressor -> Gain", "inf", 1.0},
    {"Compressor -> Squash", "70 %", 0.7},
    {"Compressor -> Squash", "100%", 1.0},
    {"Compressor -> Time", "20 %", 0.2},
    {"Compressor -> Ratio", "70 %", 0.7},
    {"Compressor -> Mix", "100%", 1.0},
    {"Compressor -> Mix", "20 %", 0.2},
    {"Compressor -> Compression Bypass", "On", 1.0},
    {"Output", "-6 dB", 18.0 / 48.0},
    {"Output", "2", 26.0 / 48.0},
    {"Output", "-3.5 dB", 20.5 / 48.0},
    {"Output", "inf", 1.0},
    {"Balancer -> GT", "Disabled", 0.0},
    {"Balancer -> GT", "Enabled", NAN},
};
