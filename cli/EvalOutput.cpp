/*
 * Turns the state of an engine that has already evaluated its expression into one line of output,
 * either the bare display text or a JSON object. Both forms append to the caller's string, and the
 * caller passes in again the value and precision of that evaluation. The JSON members are written
 * in a fixed order, with their text escaped by the helpers from Json.h.
 */
#include "EvalOutput.h"

#include "CalcEngine.h"
#include "DisplayText.h"
#include "Json.h"
#include "NumberText.h"

#include <cstdint>
#include <string_view>

namespace {

void AppendInteger(std::string& out, std::int64_t n)
{
    out += std::to_string(n);
}

// Starts with a comma, so it fits only after a first member; "expression" is therefore written
// without it. The key goes out as it is and must need no escaping.
void AppendKey(std::string& out, std::string_view key)
{
    out += ",\"";
    out += key;
    out += "\":";
}

}  // namespace

void AppendPlainLine(std::string& out, const CCalcEngine& engine, double value, std::int32_t precision)
{
    out += DisplayText(engine, value, precision);
    out += '\n';
}

void AppendJsonLine(std::string& out, const CCalcEngine& engine, std::span<const double> values, double value,
                    std::int32_t precision)
{
    const CalcStatus& status = engine.GetStatus();
    out += "{\"expression\":";
    AppendJsonString(out, engine.GetExpression());
    AppendKey(out, "precision");
    AppendInteger(out, precision);
    AppendKey(out, "code");
    AppendInteger(out, status.code);
    AppendKey(out, "ok");
    out += status.code == 0 ? "true" : "false";
    AppendKey(out, "isExpressionError");
    AppendInteger(out, status.isExpressionError);
    AppendKey(out, "message");
    AppendJsonString(out, status.message);
    AppendKey(out, "statusText");
    AppendJsonString(out, engine.GetStatusText());
    AppendKey(out, "display");
    AppendJsonString(out, DisplayText(engine, value, precision));
    // After a fault the engine returns its failure value, which is no result.
    AppendKey(out, "value");
    if (status.code == 0)
        AppendJsonNumber(out, value);
    else
        out += "null";
    AppendKey(out, "valueText");
    // Unlike "value", this text is written after a fault too.
    AppendJsonString(out, FormatValueText(value, precision));
    AppendKey(out, "variables");
    out += '[';
    bool first = true;
    for (const std::string_view name : engine.GetVariableNames()) {
        if (!first)
            out += ',';
        first = false;
        AppendJsonString(out, name);
    }
    out += ']';
    AppendKey(out, "substituted");
    // Without variables the member is still present, but null.
    if (engine.m_variableCount > 0)
        AppendJsonString(out, engine.GetSubstitutedExpression(values, precision));
    else
        out += "null";
    out += "}\n";
}
