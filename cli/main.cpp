// numora-eval: the engine on the command line.
#include "CalcEngine.h"
#include "EvalOutput.h"
#include "LineReader.h"
#include "NumberText.h"
#include "Version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* HelpText =
    "Usage: numora-eval [-p 5|10|15] [--json] [--] [EXPRESSION [VALUE...]]\n"
    "Evaluates EXPRESSION with Numora's engine and prints what the calculator's result box\n"
    "would show. The VALUEs go to the expression's variables in the order in which they\n"
    "first appear. Without EXPRESSION, or with - in its place, reads one expression per\n"
    "line from standard input and evaluates each with the VALUEs that follow the -.\n"
    "\n"
    "  -p 5|10|15  decimals that every intermediate value is rounded to (default 10)\n"
    "  --json      one JSON object per expression instead of the result text\n"
    "  --          ends the options, for an expression that begins with -\n"
    "  --help      shows this help\n"
    "  --version   shows the version\n"
    "\n"
    "Exit status: 0 when every expression evaluated without a fault, 1 when any had one,\n"
    "2 for a usage error.\n";

enum ExitStatus { ExitGood = 0, ExitFault = 1, ExitUsage = 2 };

struct Options {
    int precision = 10;
    bool json = false;
    bool readStdin = true;
    std::string_view expression;
    std::vector<double> values;
};

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "numora-eval: %s (see numora-eval --help)\n", message.c_str());
    return ExitUsage;
}

// Fills options from the command line; returns the exit status when the program is done
// already (help, version or a usage error).
std::optional<int> ParseArguments(int argc, char** argv, Options& options)
{
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--help") {
            std::fputs(HelpText, stdout);
            return ExitGood;
        }
        if (arg == "--version") {
            std::printf("numora-eval %s\n", NumoraVersion);
            return ExitGood;
        }
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "-p") {
            if (++i == argc)
                return UsageError("-p needs a precision: 5, 10 or 15");
            const std::string_view digits = argv[i];
            if (digits != "5" && digits != "10" && digits != "15")
                return UsageError("-p takes 5, 10 or 15, not '" + std::string(digits) + "'");
            options.precision = digits == "5" ? 5 : digits == "10" ? 10 : 15;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + std::string(arg) +
                              "'; put -- before an expression that begins with -");
        } else {
            break;
        }
    }
    if (i < argc) {
        options.expression = argv[i];
        options.readStdin = options.expression == "-";
        for (++i; i < argc; ++i)
            options.values.push_back(ReadNumber(argv[i]));
    }
    return std::nullopt;
}

// Evaluates one expression and writes its answer; false when the engine reported a fault.
bool Answer(CCalcEngine& engine, std::string_view expression, const Options& options, std::string& out)
{
    engine.SetExpression(expression);
    const double value = engine.Evaluate(options.values);
    out.clear();
    if (options.json)
        AppendJsonLine(out, engine, options.values, value);
    else
        AppendPlainLine(out, engine, value);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return engine.GetStatusCode() == 0;
}

int Finish(bool allGood)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "numora-eval: cannot write the answers: %s\n", std::strerror(errno));
        return ExitFault;
    }
    return allGood ? ExitGood : ExitFault;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const std::optional<int> done = ParseArguments(argc, argv, options))
        return *done;
    PrecisionDigits = options.precision;

    CCalcEngine engine;
    std::string out;
    if (!options.readStdin)
        return Finish(Answer(engine, options.expression, options, out));

    // Fully buffered output, flushed whenever the program is about to wait for input: a
    // consumer at the other end of a pipe sees each answer before it sends the next line,
    // and a long input is answered in large writes.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    CLineReader reader(STDIN_FILENO, [] { std::fflush(stdout); });
    bool allGood = true;
    std::string line;
    // Once the output cannot be written there is nobody left to answer.
    while (!std::ferror(stdout) && reader.Next(line))
        allGood = Answer(engine, line, options, out) && allGood;
    if (reader.Error() != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "numora-eval: cannot read standard input: %s\n", std::strerror(reader.Error()));
        return ExitFault;
    }
    return Finish(allGood);
}
