#include "UnoWaiter.h"

#include <com/sun/star/awt/Key.hpp>

#include "UnoText.h"

void CUnoWaiter::done(const css::sheet::RangeSelectionEvent& event)
{
    const bool cancelled = m_escaped || event.RangeDescriptor.isEmpty();
    Finish(cancelled ? Outcome::Cancelled : Outcome::Chosen, event.RangeDescriptor);
}

void CUnoWaiter::aborted(const css::sheet::RangeSelectionEvent&) { Finish(Outcome::Cancelled, {}); }

void CUnoWaiter::disposing(const css::lang::EventObject&) { Finish(Outcome::Gone, {}); }

sal_Bool CUnoWaiter::keyPressed(const css::awt::KeyEvent& event)
{
    m_escaped = event.KeyCode == css::awt::Key::ESCAPE;
    return false;
}

sal_Bool CUnoWaiter::keyReleased(const css::awt::KeyEvent&) { return false; }

sal_Bool CUnoWaiter::mousePressed(const css::awt::MouseEvent&)
{
    m_escaped = false;
    return false;
}

sal_Bool CUnoWaiter::mouseReleased(const css::awt::MouseEvent&) { return false; }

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
