// What the program's dialogs share: a client area that holds every control and that the skin
// kit places inside its frame, one call of OnInitDialog when the dialog is first shown and one
// of OnFirstPainted once it has been painted for the first time.
#pragma once

#include <QDialog>
#include <QMargins>
#include <QSize>

class CWindowTitleBar;

// False where the platform places top-level windows and ignores a client's moves (Wayland).
bool CanPlaceWindows();

class CDialogBase : public QDialog {
public:
    // clientSize: the template's size in pixels.
    CDialogBase(QWidget* parent, QSize clientSize);

    QWidget* ClientArea() const { return m_client; }
    // The bar the dialog draws itself where Qt's wayland platform would draw one; null elsewhere.
    CWindowTitleBar* TitleBar() const { return m_titleBar; }

    void setVisible(bool visible) override;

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
    // What lies around the client area: the skin's frame or the dialog's own title bar.
    QMargins FrameMargins() const;

    QWidget* m_client = nullptr;

private:
    void PlaceClient();
    void DrawOwnTitleBarWhereQtWould();

    CWindowTitleBar* m_titleBar = nullptr;
    bool m_initialised = false;
    bool m_painted = false;
};
