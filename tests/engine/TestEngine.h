// Opens the engine's stages to the tests, and carries the evaluator exactly as first written
// (four stacks, leftmost-first search at every step) as the reference for the fast one.
#pragma once

#include "CalcEngine.h"

#include <span>
#include <vector>

class CTestEngine : public CCalcEngine {
public:
    using CCalcEngine::CCalcEngine;

    using CCalcEngine::Analyse;
    using CCalcEngine::ApplyFunction;
    using CCalcEngine::ApplyOperator;
    using CCalcEngine::CheckCharacters;
    using CCalcEngine::EvaluateStacks;
    using CCalcEngine::ScanOperands;
    using CCalcEngine::ScanOperators;
    using CCalcEngine::TakeMathError;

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
    double ReferenceEvaluate(std::span<const double> values = {});

private:
    double ReferenceStacks(std::vector<OperatorEntry>& operatorWork, std::vector<OperandEntry>& operandWork);
};
