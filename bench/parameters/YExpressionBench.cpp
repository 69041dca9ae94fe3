/*
 * Measures expression evaluation and, separately, parsing. The evaluation benchmarks differ only
 * in the text they hand to one shared routine, which parses it once and then evaluates the tree
 * with a moving x; the last benchmark parses inside its loop instead.
 */
#include "parameters/expressions/YExpression.h"

#include <benchmark/benchmark.h>

#include <memory>

// Evaluations per second of link-style expressions: the input x and two parameter values bound as
// external numbers, as a parameter link binds them. Parsing is outside the timed loop.
namespace
{

void EvaluateExpression(benchmark::State& state, const char* text)
{
    double x = 0.0;
    double p1 = 0.25;
    double mp2 = 0.75;
    YExpression expression;
    // Binding takes addresses, so these locals must outlive the evaluations; the loop then changes
    // x without binding or parsing again.
    expression.BindVariable(YString::FromLiteral("x"), &x);
    expression.BindVariable(YString::FromLiteral("p1"), &p1);
    expression.BindVariable(YString::FromLiteral("mp2"), &mp2);
    const std::unique_ptr<YExpressionNode> root = expression.Parse(YString::FromLiteral(text));
    for (auto _ : state)
    {
        // 1/1024 is exact in binary, so x climbs without rounding error to 1.0, and the next step,
        // 1025/1024, sends it back to 0.
        x += 1.0 / 1024.0;
        if (x > 1.0)
            x = 0.0;
        benchmark::DoNotOptimize(expression.Evaluate(*root));
    }
    state.SetItemsProcessed(state.iterations());
}

void EvaluateVariable(benchmark::State& state)
{
    EvaluateExpression(state, "x");
}
BENCHMARK(EvaluateVariable);

void EvaluateMirror(benchmark::State& state)
{
    EvaluateExpression(state, "1-x");
}
BENCHMARK(EvaluateMirror);

void EvaluateParameterProduct(benchmark::State& state)
{
    EvaluateExpression(state, "p1*2+x*mp2");
}
BENCHMARK(EvaluateParameterProduct);

// The sweep of x reaches both branches: 0.25 selects the 0, while 0.75 gives limit the argument
// 0.75*2-1 = 0.5.
void EvaluateChoice(benchmark::State& state)
{
    EvaluateExpression(state, "x>0.5?limit(x*2-1,0,1):0");
}
BENCHMARK(EvaluateChoice);

void EvaluateDecibelCurve(benchmark::State& state)
{
    EvaluateExpression(state, "to01(todb(fromdb(x*48-48)*0.5),-60,0)");
}
BENCHMARK(EvaluateDecibelCurve);

void EvaluateFrequencyAxis(benchmark::State& state)
{
    EvaluateExpression(state, "f01(ffrom01(x)*2^(p1*2-1))");
}
BENCHMARK(EvaluateFrequencyAxis);

void ParseLinkExpression(benchmark::State& state)
{
    double x = 0.0;
    YExpression expression;
    expression.BindVariable(YString::FromLiteral("x"), &x);
    const YString text = YString::FromLiteral("x>0.5?limit(x*2-1,0,1):0");
    // The returned tree is a temporary destroyed within the pass, so the time includes freeing it
    // as well as parsing.
    for (auto _ : state)
        benchmark::DoNotOptimize(expression.Parse(text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseLinkExpression);

} // namespace
