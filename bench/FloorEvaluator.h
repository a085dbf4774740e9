// The floor the engine is measured against: a minimal shunting-yard evaluator in doubles that
// reads the same expression language as far as the benchmark texts need it (+ - * / ^ from the
// left, a leading sign, brackets, sin cos tan sqrt log written with or without brackets, names
// of variables), with no rounding, no statuses and no checks beyond what it needs to finish.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class FloorEvaluator {
public:
    // Parses and evaluates in one pass; names[k] takes values[k].
    double Evaluate(std::string_view text, std::span<const std::string> names, std::span<const double> values);

private:
    struct Pending {
        char op;
        int priority;
    };
    std::vector<double> m_values;
    std::vector<Pending> m_operators;
};
