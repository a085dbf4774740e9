// Waits for the user's answer to a range selection in the spreadsheet: the office calls back
// with the chosen range or a cancel; a closed connection or an abort ends the wait too.
//
// LibreOffice's range dialog closes on Escape with `done` and the text it holds, exactly as on
// Enter, so the waiter tells the two apart by what the user did last while the dialog was open:
//   - a cell taken with the mouse (the office reports the changed range, and the mouse release
//     closes the dialog) is a choice;
//   - otherwise the last Enter or Escape decides. The office's toolkit reports the keys of the
//     dialogs it draws itself (its own backend, KDE's); GTK's native dialogs report theirs to the
//     accessibility bus only, where CAtspiKeyWitness sees them.
// When neither the mouse nor a key explains the close, the answer is unclear: the link then
// takes no cell rather than guess.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include <com/sun/star/awt/XKeyHandler.hpp>
#include <com/sun/star/sheet/XRangeSelectionChangeListener.hpp>
#include <com/sun/star/sheet/XRangeSelectionListener.hpp>
#include <cppuhelper/implbase3.hxx>

class CUnoWaiter : public cppu::WeakImplHelper3<css::sheet::XRangeSelectionListener,
                                                css::sheet::XRangeSelectionChangeListener, css::awt::XKeyHandler> {
public:
    enum class Outcome { Chosen, Cancelled, Unclear, Gone, TimedOut };
    enum class Key { Enter, Escape };

    void SAL_CALL done(const css::sheet::RangeSelectionEvent& event) override;
    void SAL_CALL aborted(const css::sheet::RangeSelectionEvent& event) override;
    void SAL_CALL descriptorChanged(const css::sheet::RangeSelectionEvent& event) override;
    void SAL_CALL disposing(const css::lang::EventObject& source) override;
    // Never consume the office's keys: they only note what the user did last.
    sal_Bool SAL_CALL keyPressed(const css::awt::KeyEvent& event) override;
    sal_Bool SAL_CALL keyReleased(const css::awt::KeyEvent& event) override;

    // An Enter or Escape seen by another witness than the office's toolkit. Any thread.
    void NoteKey(Key key);
    void Wake();

    // lateKeyGrace: how long a close that nothing explains yet waits for a witness's late word.
    Outcome Wait(std::chrono::milliseconds limit, std::chrono::milliseconds lateKeyGrace, std::string& descriptor);

private:
    enum class Last { Nothing, Pointed, Enter, Escape };

    void Finish(Outcome outcome);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Last m_last = Last::Nothing;
    // The office's `done`, with the text its dialog held.
    std::optional<rtl::OUString> m_done;
    std::optional<Outcome> m_outcome;
};
