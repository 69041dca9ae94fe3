# Writes YCodePageTables.cpp: the high half (bytes 0x80 to 0xFF) of every code page the codecs
# support, from the character-set tables that ship with Python, with the changes the framework keeps
# (the 1987 Greek set, the Hebrew overline, HP Roman-8 without its control range).
#     python3 make_code_page_tables.py > YCodePageTables.cpp
import codecs
pages = [
 ("koi8_r", ["KOI8-R"]),
 ("koi8_u", ["KOI8-U","KOI8-RU"]),
 ("iso8859_2", ["ISO-8859-2","latin2","iso-ir-101"]),
 ("iso8859_3", ["ISO-8859-3","latin3","iso-ir-109"]),
 ("iso8859_4", ["ISO-8859-4","latin4","iso-ir-110"]),
 ("iso8859_5", ["ISO-8859-5","cyrillic","iso-ir-144"]),
 ("iso8859_6", ["ISO-8859-6","ISO-8859-6-I","ECMA-114","ASMO-708","arabic","iso-ir-127"]),
 ("iso8859_7", ["ISO-8859-7","ECMA-118","greek","iso-ir-126"]),
 ("iso8859_8", ["ISO-8859-8","ISO 8859-8-I","iso-ir-138","hebrew"]),
 ("iso8859_9", ["ISO-8859-9","iso-ir-148","latin5"]),
 ("iso8859_10", ["ISO-8859-10","iso-ir-157","latin6","ISO-8859-10:1992"]),
 ("iso8859_13", ["ISO-8859-13"]),
 ("iso8859_14", ["ISO-8859-14","iso-ir-199","latin8","iso-celtic"]),
 ("iso8859_16", ["ISO-8859-16","iso-ir-226","latin10"]),
 ("cp850", ["IBM850","CP850"]),
 ("cp874", ["IBM874","CP874"]),
 ("cp866", ["IBM866","CP866"]),
 ("cp1250", ["windows-1250","CP1250"]),
 ("cp1251", ["windows-1251","CP1251"]),
 ("cp1252", ["windows-1252","CP1252","ISO-8859-1"]),
 ("cp1253", ["windows-1253","CP1253"]),
 ("cp1254", ["windows-1254","CP1254"]),
 ("cp1255", ["windows-1255","CP1255"]),
 ("cp1256", ["windows-1256","CP1256"]),
 ("cp1257", ["windows-1257","CP1257"]),
 ("cp1258", ["windows-1258","CP1258"]),
 ("mac_roman", ["Apple Roman"]),
 ("hp_roman8", ["roman8","hp-roman8"]),
]
out = []
out.append('// Generated character tables: the character of each byte 0x80 to 0xFF of every code page;')
out.append('// U+FFFD marks a byte the character set leaves undefined.')
out.append('#include "runtime/codecs/detail/YCodePageData.h"\n')
out.append('namespace detail\n{\n')
out.append('const YCodePageData kCodePages[kCodePageCount] = {')
for py, names in pages:
    table = []
    for b in range(0x80, 0x100):
        try:
            s = bytes([b]).decode(py)
            c = ord(s) if len(s) == 1 and ord(s) < 0x10000 else 0xFFFD
        except UnicodeDecodeError:
            c = 0xFFFD
        table.append(c)
    if py == "iso8859_7":
        for b in (0xA4, 0xA5, 0xAA): table[b-0x80] = 0xFFFD
    if py == "iso8859_8":
        table[0xAF-0x80] = 0x203E
        for b in (0xFD, 0xFE): table[b-0x80] = 0xFFFD
    if py == "hp_roman8":
        for b in range(0x80, 0xA0): table[b-0x80] = 0xFFFD
    nm = ", ".join('"%s"' % n for n in names) + ", nullptr"
    out.append('    {{%s},' % nm)
    out.append('     {')
    for r in range(0, 128, 8):
        out.append('         ' + ", ".join("0x%04X" % c for c in table[r:r+8]) + ',')
    out.append('     }},')
out.append('};\n')
out.append('} // namespace detail')
print("\n".join(out))
