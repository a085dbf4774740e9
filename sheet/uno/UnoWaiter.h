// Waits for the user's answer to a range selection in the spreadsheet: the office calls back
// with the chosen range or a cancel; a closed connection or an abort ends the wait too.
//
// LibreOffice's range dialog closes on Escape with `done` and the text it holds, exactly as on
// Enter, so the waiter also watches the office's keys and the document's mouse presses while
// the dialog is open: a `done` that arrives right after an Escape, with no other key or click
// in between, is a cancel.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include <com/sun/star/awt/XKeyHandler.hpp>
#include <com/sun/star/awt/XMouseClickHandler.hpp>
#include <com/sun/star/sheet/XRangeSelectionListener.hpp>
#include <cppuhelper/implbase3.hxx>

class CUnoWaiter : public cppu::WeakImplHelper3<css::sheet::XRangeSelectionListener, css::awt::XKeyHandler,
                                                css::awt::XMouseClickHandler> {
public:
    enum class Outcome { Chosen, Cancelled, Gone, TimedOut };

    void SAL_CALL done(const css::sheet::RangeSelectionEvent& event) override;
    void SAL_CALL aborted(const css::sheet::RangeSelectionEvent& event) override;
    void SAL_CALL disposing(const css::lang::EventObject& source) override;
    // Never consume the office's input: they only note whether the last one was Escape.
    sal_Bool SAL_CALL keyPressed(const css::awt::KeyEvent& event) override;
    sal_Bool SAL_CALL keyReleased(const css::awt::KeyEvent& event) override;
    sal_Bool SAL_CALL mousePressed(const css::awt::MouseEvent& event) override;
    sal_Bool SAL_CALL mouseReleased(const css::awt::MouseEvent& event) override;
    void Wake();

    Outcome Wait(std::chrono::milliseconds limit, std::string& descriptor);

private:
    void Finish(Outcome outcome, const rtl::OUString& descriptor);

    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::optional<Outcome> m_outcome;
    rtl::OUString m_descriptor;
    std::atomic<bool> m_escaped{false};
};
