// The two forms in which numora-eval answers for one evaluated expression.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CCalcEngine;

// Appends DisplayText and a line feed; precision is the evaluation's.
void AppendPlainLine(std::string& out, const CCalcEngine& engine, double value, std::int32_t precision);

// Appends one JSON object and a line feed for the engine's expression, evaluated with values
// to value: "ok" tells whether the status code is 0, and "value" is null when it is not.
void AppendJsonLine(std::string& out, const CCalcEngine& engine, std::span<const double> values, double value,
                    std::int32_t precision);
