// One expression parsed and evaluated by each side of the B1 comparison, behind one call: Run()
// does the whole work of one keystroke without the result text.
#pragma once

#include <fparser.hh>
#include <muParser.h>

#include <cmath>
#include <string>
#include <vector>

#include "BenchExpressions.h"
#include "CalcEngine.h"
#include "FloorEvaluator.h"

struct NumoraRun {
    explicit NumoraRun(const FloorCase& c) : text(c.numora), values(c.values) {}
    double Run()
    {
        engine.SetExpression(text);
        return engine.Evaluate(values);
    }
    std::string text;
    std::vector<double> values;
    CCalcEngine engine;
};

struct FloorRun {
    explicit FloorRun(const FloorCase& c) : text(c.numora), names(c.names), values(c.values) {}
    double Run() { return floor.Evaluate(text, names, values); }
    std::string text;
    std::vector<std::string> names;
    std::vector<double> values;
    FloorEvaluator floor;
};

struct FparserRun {
    explicit FparserRun(const FloorCase& c) : text(c.peer), values(c.values)
    {
        for (const std::string& name : c.names)
            names += (names.empty() ? "" : ",") + name;
        // fparser rejects an empty array of values for an expression without variables.
        values.push_back(0.0);
    }
    double Run()
    {
        parser.Parse(text, names);
        return parser.Eval(values.data());
    }
    std::string text;
    std::string names;
    std::vector<double> values;
    FunctionParser parser;
};

struct MuparserRun {
    explicit MuparserRun(const FloorCase& c) : text(c.peer), values(c.values)
    {
        for (std::size_t k = 0; k < c.names.size(); ++k)
            parser.DefineVar(c.names[k], &values[k]);
    }
    double Run()
    {
        parser.SetExpr(text);
        return parser.Eval();
    }
    std::string text;
    std::vector<double> values;
    mu::Parser parser;
};

// Empty when the evaluator computes what the floor computes, up to Numora's rounding of each
// step to 10 decimals; otherwise what differs.
template <typename Evaluator>
std::string CheckAgainstFloor(Evaluator& evaluator, const FloorCase& c)
{
    FloorRun floor(c);
    const double expected = floor.Run();
    const double value = evaluator.Run();
    if (std::fabs(value - expected) > 1e-8 * std::max(1.0, std::fabs(expected)))
        return c.label + ": computes " + std::to_string(value) + ", the floor " + std::to_string(expected);
    return {};
}
