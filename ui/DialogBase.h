// What the program's dialogs share: a client area that holds every control and that the skin
// kit places inside its frame, one call of OnInitDialog when the dialog is first shown and one
// of OnFirstPainted once it has been painted for the first time.
#pragma once

#include <QDialog>
#include <QSize>

// False where the platform places top-level windows and ignores a client's moves (Wayland).
bool CanPlaceWindows();

class CDialogBase : public QDialog {
public:
    // clientSize: the template's size in pixels.
    CDialogBase(QWidget* parent, QSize clientSize);

    QWidget* ClientArea() const { return m_client; }

protected:
    virtual bool OnInitDialog() = 0;
    // Work the first paint does not need waits for this: it runs once the dialog's first frame
    // has been drawn and handed to the window system.
    virtual void OnFirstPainted() {}

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A dialog frame is not made full screen or maximised: a window manager that does so
    // anyway (openbox offers full screen to every normal window) is answered with the normal state.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* m_client = nullptr;

private:
    bool m_initialised = false;
    bool m_painted = false;
};
