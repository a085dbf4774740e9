// Runs the real numora-eval binary with pipes on its standard input, output and error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct EvalRun {
    int exitCode = -1;  // -1 when the process did not exit normally
    std::string out;
    std::string err;
};

class CEvalProcess {
public:
    explicit CEvalProcess(const std::vector<std::string>& args);
    ~CEvalProcess();

    CEvalProcess(const CEvalProcess&) = delete;
    CEvalProcess& operator=(const CEvalProcess&) = delete;

    void Write(std::string_view text);
    void CloseInput();

    // The next line of standard output without its LF; nothing when none arrives in time.
    std::optional<std::string> ReadLine(int timeoutMs);

    // Writes input, closes it, and collects everything until the process exits.
    EvalRun Communicate(std::string_view input);

    int Wait();

private:
    int m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_pendingOut;
};

// numora-eval with args and input, run to its end.
EvalRun RunEval(const std::vector<std::string>& args, std::string_view input = {});
