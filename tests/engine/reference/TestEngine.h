// The engine as first written, for the tests and the fuzzers to hold the fast one to: the three
// analysis stages on entry stacks and a marked working copy, the evaluator on four stacks with a
// leftmost-first search at every step, and the arithmetic driven from entry texts.
#pragma once

#include "CalcEngine.h"

#include <span>
#include <string>
#include <vector>

class CTestEngine : public CCalcEngine {
public:
    using CCalcEngine::CCalcEngine;

    using CCalcEngine::Analyse;
    using CCalcEngine::TakeMathError;

    // The stages in turn (ParseExpression), each on its own: the character and bracket check
    // returns the status code it set, or 0. The scans start from an empty stack; entries they
    // find in it are reused as storage.
    int ParseExpression(std::vector<OperatorEntry>& operators, std::vector<OperandEntry>& operands);
    std::int32_t CheckCharacters();
    std::int32_t ScanOperators(std::vector<OperatorEntry>& operators, std::string& work);
    std::int32_t ScanOperands(std::vector<OperandEntry>& operands, const std::string& work);

    // The engine's own reduction on work stacks that hold their entries in expression order:
    // front() is the top, the leftmost entry not yet consumed. Operand texts carry the values
    // (number literals or value texts).
    double EvaluateStacks(std::vector<OperatorEntry>& operators, std::vector<OperandEntry>& operands,
                          std::int32_t precision = DefaultPrecision);
    // The engine's arithmetic on entries: values read from their texts, the operator named by
    // its text.
    double ApplyFunction(const OperatorEntry& op, const OperandEntry& arg);
    double ApplyOperator(const OperatorEntry& op, const OperandEntry& left, const OperandEntry& right);

    // The analysis as first written: the three stages in turn on entry stacks and a marked
    // working copy, and the variable list by a linear search. The engine's status is left as
    // it was; the analysis's own is returned.
    struct LiteralAnalysis {
        CalcStatus status;
        std::vector<OperatorEntry> operators;
        std::vector<OperandEntry> operands;
        std::vector<OperandEntry> variables;
    };
    LiteralAnalysis AnalyseLiterally();

    // The whole of Evaluate on the literal analysis, with the literal reduction and a linear
    // variable search.
    double ReferenceEvaluate(std::span<const double> values = {}, std::int32_t precision = DefaultPrecision);

private:
    double ReferenceStacks(std::vector<OperatorEntry>& operatorWork, std::vector<OperandEntry>& operandWork,
                           std::int32_t precision);
};
