// numora-eval: the engine on the command line.
#include "CalcEngine.h"
#include "EvalOutput.h"
#include "LineReader.h"
#include "NumberText.h"
#include "Version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* HelpText =
    "Usage: numora-eval [-j] [-p 5|10|15] [--] [EXPRESSION [VALUE...]]\n"
    "Evaluates EXPRESSION with Numora's engine and prints what the calculator's result box\n"
    "would show. The VALUEs go to the expression's variables in the order in which they\n"
    "first appear. Without EXPRESSION, or with - in its place, reads one expression per\n"
    "line from standard input and evaluates each with the VALUEs that follow the -; a blank\n"
    "line is answered with a blank line.\n"
    "\n"
    "  -p, --precision=N  decimals that every intermediate value is rounded to: 5, 10 or 15\n"
    "                     (default 10)\n"
    "  -j, --json         one JSON object per expression instead of the result text\n"
    "  -h, --help         shows this help\n"
    "  -V, --version      shows the version\n"
    "  --                 ends the options, for an expression that begins with -\n"
    "\n"
    "The options end at the first EXPRESSION; put -- before one that begins with -,\n"
    "such as -3+5.\n"
    "\n"
    "Exit status: 0 when every expression evaluated without a fault, 1 when any had one,\n"
    "2 for a usage error.\n";

enum ExitStatus { ExitGood = 0, ExitFault = 1, ExitUsage = 2 };

struct Options {
    std::int32_t precision = DefaultPrecision;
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

// The long option as written on the command line, without a value given with "=".
std::string LongOptionName(std::string_view arg)
{
    return std::string(arg.substr(0, arg.find('=')));
}

constexpr option LongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"precision", required_argument, nullptr, 'p'},
    {"json", no_argument, nullptr, 'j'},
    {nullptr, 0, nullptr, 0},
};

// Fills options from the command line; returns the exit status when the program is done
// already (help, version or a usage error).
std::optional<int> ParseArguments(int argc, char** argv, Options& options)
{
    // "+": the options end at the first operand, whatever POSIXLY_CORRECT says, so that the
    // VALUEs after an expression are never taken for options. ":": the errors are reported
    // here, in one line.
    opterr = 0;
    optind = 1;
    for (;;) {
        const int c = getopt_long(argc, argv, "+:hVp:j", LongOptions, nullptr);
        if (c == -1)
            break;
        switch (c) {
        case 'h':
            std::fputs(HelpText, stdout);
            return ExitGood;
        case 'V':
            std::printf("numora-eval %s\n", NumoraVersion);
            return ExitGood;
        case 'j':
            options.json = true;
            break;
        case 'p': {
            const std::string_view digits = optarg;
            if (digits != "5" && digits != "10" && digits != "15")
                return UsageError("the precision is 5, 10 or 15, not '" + std::string(digits) + "'");
            options.precision = digits == "5" ? 5 : digits == "10" ? 10 : 15;
            break;
        }
        case ':':
            return UsageError("-p (--precision) needs a precision: 5, 10 or 15");
        default:
            // An unknown long option leaves optopt 0; a known one given a value it does not take
            // leaves its letter; an unknown letter leaves itself.
            if (optopt == 0)
                return UsageError("unknown option '" + LongOptionName(argv[optind - 1]) + "'");
            if (optopt == 'h' || optopt == 'V' || optopt == 'j')
                return UsageError("option '" + LongOptionName(argv[optind - 1]) + "' takes no value");
            return UsageError(std::string("unknown option '-") + static_cast<char>(optopt) +
                              "'; put -- before an expression that begins with -");
        }
    }
    int i = optind;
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
    // As the window leaves its result box empty for an empty expression line.
    if (expression.empty()) {
        std::fputc('\n', stdout);
        return true;
    }
    engine.SetExpression(expression);
    const double value = engine.Evaluate(options.values, options.precision);
    out.clear();
    if (options.json)
        AppendJsonLine(out, engine, options.values, value, options.precision);
    else
        AppendPlainLine(out, engine, value, options.precision);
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
