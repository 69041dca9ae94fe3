#pragma once

#include <string>

/// How the render tool decides that a value text a person wrote is the value a parameter read
/// from it.
class YValueText
{
public:
    /// Whether given means shown, the parameter's own text of the value it read from given: the
    /// same words (case and spaces aside), or the same leading number to the precision shown, its
    /// unit left out or the same ("1200 Hz" also means "1.2 kHz": a "k" before the shown unit
    /// scales by a thousand).
    static bool Means(const std::string& given, const std::string& shown);
    /// The text in lower case (ASCII letters).
    static std::string Lower(std::string text);
    /// The text without leading and trailing spaces and tabs.
    static std::string Trim(const std::string& text);
};
