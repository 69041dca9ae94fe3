// Build step of the product's embedded documents: reads a document written as text XML, writes
// it as zlib-compressed YBX with the framework's own writer, and emits a C++ source that holds
// the bytes as a constant array with an accessor.
//
// Usage: brv_ybxpack <input.xml> <output.cpp> <function name> [--typed] [--include <header>]
//
// With --typed, attribute texts that read as numbers become typed values, as the stores write
// them: an integer in the smallest signed width that holds it, any other number a double. A
// node whose text value begins with "doubles:" becomes a byte block of the little-endian doubles
// listed after it (blanks between them). Without --typed every attribute stays text. The header
// named by --include (root-relative) declares the function.

#include "foundation/core/YException.h"
#include "runtime/streams/YMemoryStream.h"
#include "runtime/xml/YXMLNode.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string Narrow(const YString& text)
{
    std::string result;
    for (int32_t i = 0; i < text.Length(); ++i)
        result += static_cast<char>(text[i] < 128 ? text[i] : '?');
    return result;
}

bool IsIntegerText(const std::string& text)
{
    std::size_t at = text[0] == '-' ? 1 : 0;
    if (at >= text.size() || text.size() - at > 10)
        return false;
    if (text[at] == '0' && text.size() - at > 1)
        return false;
    for (std::size_t i = at; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool IsRealText(const std::string& text)
{
    // [-]digits[.digits][e[+-]digits], with a point or an exponent.
    std::size_t at = text[0] == '-' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; at < text.size() && ((text[at] >= '0' && text[at] <= '9') || (text[at] == '.' && !point)); ++at)
    {
        point = point || text[at] == '.';
        digits = digits || text[at] != '.';
    }
    if (!digits)
        return false;
    if (at == text.size())
        return point;
    if (text[at] != 'e' && text[at] != 'E')
        return false;
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    if (at == text.size())
        return false;
    for (; at < text.size(); ++at)
        if (text[at] < '0' || text[at] > '9')
            return false;
    return true;
}

/// The typed value a text stands for, or the text itself.
YVariant Typed(const YVariant& value)
{
    const std::string text = Narrow(value.GetString());
    if (text.empty())
        return value;
    if (IsIntegerText(text))
    {
        const long long n = std::strtoll(text.c_str(), nullptr, 10);
        if (n >= std::numeric_limits<int8_t>::min() && n <= std::numeric_limits<int8_t>::max())
            return YVariant(static_cast<int8_t>(n));
        if (n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max())
            return YVariant(static_cast<int16_t>(n));
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            return YVariant(static_cast<int32_t>(n));
        return value;
    }
    if (IsRealText(text))
        return YVariant(std::strtod(text.c_str(), nullptr));
    return value;
}

/// Copies source into target (name, value, attributes, children), typing values on request.
void Copy(const YXMLNode& source, YXMLNode& target, bool typed)
{
    target.SetName(source.GetName());
    const std::string text = Narrow(source.Value().GetString());
    const std::string doublesMark = "doubles:";
    if (typed && text.compare(0, doublesMark.size(), doublesMark) == 0)
    {
        std::vector<double> values;
        std::istringstream list(text.substr(doublesMark.size()));
        for (double v = 0.0; list >> v;)
            values.push_back(v);
        target.SetValueData(values.data(), static_cast<int64_t>(values.size() * sizeof(double)), false);
    }
    else
    {
        target.Value() = source.Value();
    }
    for (const YXMLAttribute* attribute = source.GetFirstAttribute(); attribute != nullptr;
         attribute = attribute->m_next)
        target.SetAttribute(attribute->m_key, typed ? Typed(attribute->m_value) : attribute->m_value);
    for (const YXMLNode* child = source.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        Copy(*child, *new YXMLNode(&target, child->GetName()), typed);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s <input.xml> <output.cpp> <function name> [--typed] [--include <header>]\n",
                     argv[0]);
        return 2;
    }
    bool typed = false;
    std::string header;
    for (int i = 4; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--typed") == 0)
            typed = true;
        else if (std::strcmp(argv[i], "--include") == 0 && i + 1 < argc)
            header = argv[++i];
    }
    try
    {
        std::ifstream file(argv[1], std::ios::binary);
        if (!file)
        {
            std::fprintf(stderr, "%s: cannot open %s: %s\n", argv[0], argv[1], std::strerror(errno));
            return 1;
        }
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        YMemoryStream input;
        input.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        input.Seek(0, 0);
        YXMLNode text;
        text.ReadXML(input);
        YXMLNode document;
        Copy(text, document, typed);

        YXMLNode::SetTextXMLSetting(false);
        YMemoryStream packed;
        document.Save(packed, true);

        std::ostringstream source;
        source << "// Generated by brv_ybxpack from " << argv[1] << "; do not edit.\n"
               << (header.empty() ? std::string() : "#include \"" + header + "\"\n")
               << "#include <cstddef>\n#include <cstdint>\n#include <span>\n\nnamespace\n{\n"
               << "alignas(8) const uint8_t kBytes[] = {";
        const uint8_t* data = packed.GetData();
        const int64_t size = packed.GetSize();
        for (int64_t i = 0; i < size; ++i)
            source << (i % 20 == 0 ? "\n    " : " ") << static_cast<int>(data[i]) << ",";
        source << "\n};\n} // namespace\n\nstd::span<const uint8_t> " << argv[3]
               << "()\n{\n    return {kBytes, sizeof(kBytes)};\n}\n";
        std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
        output << source.str();
        if (!output)
        {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
            return 1;
        }
    }
    catch (const YException& e)
    {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], Narrow(e.Message()).c_str());
        return 1;
    }
    return 0;
}
