/*
 * Joins the office's callbacks and the noted keys, which may come on other threads, to the one
 * thread blocked in Wait. Callbacks record what happened under the mutex; Wait then weighs the
 * final outcome, the text from done and the last user action. Nothing is reset, so an object
 * serves one selection.
 */
#include "UnoWaiter.h"

#include <com/sun/star/awt/Key.hpp>

#include "UnoText.h"

void CUnoWaiter::done(const css::sheet::RangeSelectionEvent& event)
{
    std::lock_guard lock(m_mutex);
    m_done = event.RangeDescriptor;
    m_changed.notify_all();
}

void CUnoWaiter::aborted(const css::sheet::RangeSelectionEvent&) { Finish(Outcome::Cancelled); }

void CUnoWaiter::descriptorChanged(const css::sheet::RangeSelectionEvent&)
{
    std::lock_guard lock(m_mutex);
    // Changes reported after done no longer count. No wake-up is needed, as neither wait can end
    // on one that came before.
    if (!m_done)
        m_last = Last::Pointed;
}

void CUnoWaiter::disposing(const css::lang::EventObject&) { Finish(Outcome::Gone); }

sal_Bool CUnoWaiter::keyPressed(const css::awt::KeyEvent& event)
{
    if (event.KeyCode == css::awt::Key::ESCAPE)
        NoteKey(Key::Escape);
    else if (event.KeyCode == css::awt::Key::RETURN)
        NoteKey(Key::Enter);
    return false;
}

sal_Bool CUnoWaiter::keyReleased(const css::awt::KeyEvent&) { return false; }

void CUnoWaiter::NoteKey(Key key)
{
    std::lock_guard lock(m_mutex);
    // A key that comes after the office's answer still tells how its dialog was closed.
    m_last = key == Key::Escape ? Last::Escape : Last::Enter;
    m_changed.notify_all();
}

void CUnoWaiter::Wake() { Finish(Outcome::Gone); }

void CUnoWaiter::Finish(Outcome outcome)
{
    std::lock_guard lock(m_mutex);
    // The first outcome stays: a later Gone does not replace Cancelled.
    if (!m_outcome)
        m_outcome = outcome;
    m_changed.notify_all();
}

CUnoWaiter::Outcome CUnoWaiter::Wait(std::chrono::milliseconds limit, std::chrono::milliseconds lateKeyGrace,
                                     std::string& descriptor)
{
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, limit, [this] { return m_outcome || m_done; }))
        return Outcome::TimedOut;
    // A cancel or a lost connection outranks a text that done has delivered.
    if (m_outcome)
        return *m_outcome;
    // Closed by a key that no witness has told of yet: its word may be on the way.
    if (m_last == Last::Nothing)
        m_changed.wait_for(lock, lateKeyGrace, [this] { return m_outcome || m_last != Last::Nothing; });
    if (m_outcome)
        return *m_outcome;
    descriptor = FromUno(*m_done);
    // An empty text is a cancel even after Enter.
    if (descriptor.empty() || m_last == Last::Escape)
        return Outcome::Cancelled;
    return m_last == Last::Nothing ? Outcome::Unclear : Outcome::Chosen;
}
