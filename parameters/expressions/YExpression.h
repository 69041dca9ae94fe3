#pragma once

#include "foundation/containers/YSmallArray.h"
#include "foundation/text/YString.h"
#include "foundation/text/YStringArray.h"
#include "parameters/expressions/YExpressionNode.h"

#include <cstdint>
#include <memory>

struct YExpressionOperator;

/// The variable table of the expression language, and its parser.
///
/// Users write formulas over named numbers ("fromdb(-6)*x", "p1>0.5?1:x"). `Parse` turns a text
/// into a tree of nodes once; `Evaluate` then gives the tree's value as often as the owner wants,
/// reading the variables at that moment. All arithmetic is in doubles. A variable either owns its
/// value (`AddVariable`) or reads an external double (`BindVariable`); lookups by name ignore case
/// and accents and take the first match; an unknown name reads as 0.
///
/// Not synchronised: the owner serialises parsing, evaluation and changes of the table. Entries
/// live inside the object up to kInlineEntries, so the table is neither copied nor moved.
class YExpression
{
public:
    /// One variable: its own value, the number it reads (its own value, or an external double)
    /// and whether that number is external (1) or its own (0).
    struct Entry
    {
        double m_value;
        const double* m_source;
        int32_t m_bound;
    };

    /// Entries kept inside the object; beyond, a 32-byte-aligned heap block of a power-of-two size.
    static constexpr int32_t kInlineEntries = 16;
    /// Deepest tree and deepest nesting of parentheses and function arguments a text may have.
    /// It bounds the recursion of parsing, evaluating and deleting a tree, so that a text from a
    /// state chunk or a preset cannot exhaust the stack of the thread that runs it.
    static constexpr int32_t kMaxDepth = 256;
    /// Longest text (without its blanks) a tree is parsed from. It bounds the size of the tree and
    /// so the work of every evaluation on the audio thread, whatever a state or preset holds.
    static constexpr int32_t kMaxLength = 4096;

    YExpression() noexcept;
    YExpression(const YExpression&) = delete;
    YExpression& operator=(const YExpression&) = delete;
    /// Frees the names and the entries.
    ~YExpression();

    /// Appends a variable with its own value; returns its entry, through which the caller may
    /// change the value. The reference stays valid until the next change of the table.
    Entry& AddVariable(const YString& name, double value);
    /// Appends a variable that reads the external number, which must outlive every evaluation;
    /// a null pointer makes a variable of its own that reads 0.
    void BindVariable(const YString& name, const double* number);
    /// Sets the number of variables to n (not below 0), growing the storage when needed: new
    /// variables have an empty name and their own value 0; the names follow the entries.
    void SetVariableCount(int32_t n);
    /// Resizes the entry storage to hold n entries (inside the object up to kInlineEntries, else
    /// on the heap); variables beyond n are dropped with their names.
    void ReserveVariables(int32_t n);
    /// Frees all names and entries.
    void ClearVariables() noexcept;
    /// Number of variables.
    int32_t VariableCount() const noexcept { return m_entries.Count(); }
    /// Entry i (0 <= i < VariableCount(), unchecked); valid until the next change of the table.
    Entry& GetEntry(int32_t i) noexcept { return m_entries[i]; }

    /// Parses the text into a tree: blanks and control characters are removed first, then the
    /// text is read by operator precedence over the fixed operator table. Names are resolved
    /// against the table now, so variables added later are not seen by this tree. Throws
    /// `YException` (code 0, empty context) on a text that is not an expression, quoting the text
    /// without its blanks: "Expression '{0}' is empty.", "Expression '{0}' could not be completely
    /// parsed.", "Expression '{0}' terminated before ending.", "Not enough arguments for '{0}' in
    /// '{1}'.", "Invalid function in '{0}'.", "Invalid floating point number." and, beyond
    /// kMaxDepth, "Expression '{0}' is nested too deeply."; a text longer than kMaxLength,
    /// "Expression is too long.". Nothing is kept of a failed parse.
    std::unique_ptr<YExpressionNode> Parse(const YString& text) const;

    /// The value of a tree parsed by this table, a non-finite result read as 0, so that no
    /// infinity or NaN reaches what the value drives. Audio thread; never allocates, never waits.
    double Evaluate(const YExpressionNode& root) const noexcept;

    /// The number variable i reads at this moment; 0 for an index the table no longer holds.
    /// Audio thread; never allocates, never waits.
    double ReadVariable(int32_t i) const noexcept
    {
        return static_cast<uint32_t>(i) < static_cast<uint32_t>(m_entries.Count()) ? *m_entries[i].m_source : 0.0;
    }

private:
    struct ParseState;
    struct ParseFrame;
    struct Operand;

    /// Reads tokens up to the end of the text, a "," or a ")" (consumed) into one operand.
    Operand ParseSubexpression(ParseState& state) const;
    /// Builds nodes from the operator stack while its top binds at least as tight as precedence.
    static void Reduce(const ParseState& state, ParseFrame& frame, bool pushing, int32_t precedence);
    /// Index of the first variable whose name equals the text ignoring case and accents, or -1.
    int32_t FindVariable(YStringRef name) const noexcept;
    /// Points every variable of its own at its value again after the storage moved.
    void RepointOwnValues() noexcept;

    YSmallArray<Entry, kInlineEntries> m_entries;
    YStringArray m_names;
};
