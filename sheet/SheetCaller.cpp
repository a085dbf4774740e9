#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "SheetError.h"
#include "SheetLink.h"

namespace {

struct CallState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    SheetVariant answer;
    std::exception_ptr failure;
};

// How long a cut-off call may take to return once its connection is gone.
constexpr std::chrono::milliseconds AbortGrace{3000};
constexpr std::chrono::milliseconds PumpInterval{10};
// How often a call that waits past the call limit asks whether to go on.
constexpr std::chrono::milliseconds StalledPollInterval{100};

}  // namespace

SheetLinkSettings& SheetLink()
{
    static SheetLinkSettings settings;
    return settings;
}

CSheetCaller::CSheetCaller(std::shared_ptr<CSheetBackend> backend, SheetWaitHooks hooks)
    : m_backend(std::move(backend)), m_hooks(std::move(hooks))
{
}

bool CSheetCaller::GoOnWaiting()
{
    if (!m_hooks.keepWaiting)
        return false;
    if (!m_stalled) {
        m_stalled = true;
        if (m_hooks.stalled)
            m_hooks.stalled();
    }
    return m_hooks.keepWaiting();
}

bool CSheetCaller::WaitFor(const std::function<bool()>& pollOnce, std::chrono::milliseconds interval,
                           std::chrono::milliseconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    const auto stallAt = start + SheetLink().callLimit;
    const auto deadline = start + limit;
    for (;;) {
        const auto next = std::chrono::steady_clock::now() + interval;
        while (std::chrono::steady_clock::now() < next) {
            if (m_hooks.pump)
                m_hooks.pump();
            std::this_thread::sleep_for(PumpInterval);
        }
        if (pollOnce())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        if (now >= stallAt && m_hooks.keepWaiting && !GoOnWaiting())
            throw CSheetAbandoned();
    }
}

SheetVariant CSheetCaller::Invoke(const SheetObject& object, std::int32_t dispatchId, SheetCallKind kind,
                                  std::vector<SheetVariant> args, std::chrono::milliseconds limit)
{
    if (!object)
        throw CSheetError(SheetNoObjectText);
    return Run([object, dispatchId, kind, args = std::move(args)] {
        return object->Backend().Invoke(*object, dispatchId, kind, args);
    }, limit);
}

bool CSheetCaller::Attach(const std::string& pipeName, std::chrono::milliseconds limit)
{
    auto backend = m_backend;
    auto answer = Run([backend, pipeName] { return SheetVariant(backend->Attach(pipeName)); }, limit);
    return std::get<bool>(answer);
}

SheetVariant CSheetCaller::Run(std::function<SheetVariant()> job, std::chrono::milliseconds limit)
{
    if (m_cutOff) {
        if (m_hooks.keepWaiting)
            throw CSheetAbandoned();
        throw CSheetError(SheetNoAnswerText);
    }
    // The worker owns what it touches, so that a call that never returns harms nobody.
    auto state = std::make_shared<CallState>();
    std::thread([state, job = std::move(job)]() mutable {
        // A write to the pipe of an office that has died raises SIGPIPE, which would end the
        // calculator. Blocked here, it is blocked in the connection's own threads too, which
        // start from this one; the write then just fails.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        SheetVariant answer;
        std::exception_ptr failure;
        try {
            answer = job();
        } catch (...) {
            failure = std::current_exception();
        }
        // What the job holds goes before the caller learns that it is done.
        job = nullptr;
        std::lock_guard lock(state->mutex);
        state->answer = std::move(answer);
        state->failure = failure;
        state->finished = true;
        state->done.notify_all();
    }).detach();

    auto waitUntil = [&](std::chrono::steady_clock::time_point deadline, bool pump) {
        std::unique_lock lock(state->mutex);
        while (!state->finished && std::chrono::steady_clock::now() < deadline) {
            if (pump && m_hooks.pump) {
                lock.unlock();
                m_hooks.pump();
                lock.lock();
                if (state->finished)
                    break;
            }
            state->done.wait_for(lock, PumpInterval);
        }
        return state->finished;
    };

    // Past the limit the call goes on for as long as the window wants its outcome: the office
    // may only be busy, and what it was asked to do it will do when it goes on.
    bool finished = waitUntil(std::chrono::steady_clock::now() + limit, true);
    bool abandoned = false;
    while (!finished && !abandoned) {
        abandoned = !GoOnWaiting();
        if (!abandoned)
            finished = waitUntil(std::chrono::steady_clock::now() + StalledPollInterval, true);
    }
    if (!finished) {
        m_cutOff = true;
        m_backend->Abort();
        waitUntil(std::chrono::steady_clock::now() + AbortGrace, false);
        if (m_hooks.keepWaiting)
            throw CSheetAbandoned();
        throw CSheetError(SheetNoAnswerText);
    }
    std::lock_guard lock(state->mutex);
    if (state->failure)
        std::rethrow_exception(state->failure);
    return std::move(state->answer);
}
