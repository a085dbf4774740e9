// Peak memory of one analysis and evaluation above the input text:
//   numora-bench-memory operators N     an operator chain of N operators
//   numora-bench-memory bytes N         an operator chain of N bytes (an expression line of that size)
// Prints the peak resident bytes that the engine added, the text's size and the value.
// The peak is the kernel's high-water mark of the process, reset after the text is built.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "BenchExpressions.h"
#include "CalcEngine.h"

namespace {

// A field of /proc/self/status in bytes.
long long StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(field)) * 1024;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "operators") != 0 && std::strcmp(argv[1], "bytes") != 0)) {
        std::fprintf(stderr, "usage: %s operators|bytes N\n", argv[0]);
        return 2;
    }
    const auto n = static_cast<std::size_t>(std::atoll(argv[2]));
    const std::string text = std::strcmp(argv[1], "operators") == 0 ? OperatorChain(n) : ChainOfLength(n);
    CCalcEngine engine;
    // The high-water mark starts again from what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long long before = StatusBytes("VmRSS:");
    engine.SetExpression(text);
    const double value = engine.Evaluate();
    const long long peak = StatusBytes("VmHWM:");
    if (engine.GetStatusCode() != 0 || before < 0 || peak < 0) {
        std::fprintf(stderr, "%s\n", engine.GetStatusText().c_str());
        return 1;
    }
    std::printf("%lld %zu %.17g\n", peak - before, text.size(), value);
    return 0;
}
