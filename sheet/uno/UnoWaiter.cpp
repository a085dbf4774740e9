#include "UnoWaiter.h"

#include "UnoText.h"

void CUnoWaiter::done(const css::sheet::RangeSelectionEvent& event)
{
    Finish(event.RangeDescriptor.isEmpty() ? Outcome::Cancelled : Outcome::Chosen, event.RangeDescriptor);
}

void CUnoWaiter::aborted(const css::sheet::RangeSelectionEvent&) { Finish(Outcome::Cancelled, {}); }

void CUnoWaiter::disposing(const css::lang::EventObject&) { Finish(Outcome::Gone, {}); }

void CUnoWaiter::Wake() { Finish(Outcome::Gone, {}); }

void CUnoWaiter::Finish(Outcome outcome, const rtl::OUString& descriptor)
{
    std::lock_guard lock(m_mutex);
    if (m_outcome)
        return;
    m_outcome = outcome;
    m_descriptor = descriptor;
    m_finished.notify_all();
}

CUnoWaiter::Outcome CUnoWaiter::Wait(std::chrono::milliseconds limit, std::string& descriptor)
{
    std::unique_lock lock(m_mutex);
    if (!m_finished.wait_for(lock, limit, [this] { return m_outcome.has_value(); }))
        return Outcome::TimedOut;
    descriptor = FromUno(m_descriptor);
    return *m_outcome;
}
