// One expression parsed and evaluated by each side of the B1 comparison, behind one call: Run()
// does the whole work of one keystroke without the result text.
#pragma once

#include <fparser.hh>
#include <muParser.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "BenchExpressions.h"
#include "CalcEngine.h"
#include "FloorEvaluator.h"

// What a caller reads of a name: a view from GetVariableNames, or the text of an entry of
// GetVariables.
inline std::string_view NameText(std::string_view name)
{
    return name;
}
inline std::string_view NameText(const OperandEntry& entry)
{
    return entry.text;
}

// Numora as its callers drive it: analyse, learn the names of the variables through the API (with
// NamesOf), hand over one value for each as an array in the order of the names, evaluate. The
// window labels one value box per name and reads the boxes in that order; here the case's values
// stand in for the boxes (they are listed in the order in which the names first appear, as
// Names() checks).
template <auto NamesOf>
struct NumoraCallerRun {
    explicit NumoraCallerRun(const FloorCase& c) : text(c.numora), given(c.values) {}
    double Run()
    {
        engine.SetExpression(text);
        const auto names = (engine.*NamesOf)();
        values.resize(names.size());
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::string_view name = NameText(names[k]);
            // What a label would show: the caller reads each name.
            asm volatile("" : : "r"(name.data()), "r"(name.size()));
            values[k] = given[k];
        }
        return engine.Evaluate(values);
    }
    std::vector<std::string> Names()
    {
        engine.SetExpression(text);
        std::vector<std::string> names;
        for (const auto& name : (engine.*NamesOf)())
            names.emplace_back(NameText(name));
        return names;
    }
    std::string text;
    std::vector<double> given;
    std::vector<double> values;
    CCalcEngine engine;
};

// The names as views into the expression: the way the bench's goals are measured.
using NumoraRun = NumoraCallerRun<&CCalcEngine::GetVariableNames>;
// The same through the entries of GetVariables, which hold a string for each name.
using NumoraEntriesRun = NumoraCallerRun<&CCalcEngine::GetVariables>;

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
// step to 10 decimals, and Numora finds the case's names in the case's order; otherwise what
// differs.
template <typename Evaluator>
std::string CheckAgainstFloor(Evaluator& evaluator, const FloorCase& c)
{
    if constexpr (requires { evaluator.Names(); }) {
        if (evaluator.Names() != c.names)
            return c.label + ": the engine lists other names than the case";
    }
    FloorRun floor(c);
    const double expected = floor.Run();
    const double value = evaluator.Run();
    if (std::fabs(value - expected) > 1e-8 * std::max(1.0, std::fabs(expected)))
        return c.label + ": computes " + std::to_string(value) + ", the floor " + std::to_string(expected);
    return {};
}
