// Waits for the user's answer to a range selection in the spreadsheet: the office calls back
// with the chosen range or a cancel; a closed connection or an abort ends the wait too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include <com/sun/star/sheet/XRangeSelectionListener.hpp>
#include <cppuhelper/implbase1.hxx>

class CUnoWaiter : public cppu::WeakImplHelper1<css::sheet::XRangeSelectionListener> {
public:
    enum class Outcome { Chosen, Cancelled, Gone, TimedOut };

    void SAL_CALL done(const css::sheet::RangeSelectionEvent& event) override;
    void SAL_CALL aborted(const css::sheet::RangeSelectionEvent& event) override;
    void SAL_CALL disposing(const css::lang::EventObject& source) override;
    void Wake();

    Outcome Wait(std::chrono::milliseconds limit, std::string& descriptor);

private:
    void Finish(Outcome outcome, const rtl::OUString& descriptor);

    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::optional<Outcome> m_outcome;
    rtl::OUString m_descriptor;
};
