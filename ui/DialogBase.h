// What the program's dialogs share: a client area that holds every control and that the skin
// kit places inside its frame, and one call of OnInitDialog when the dialog is first shown.
#pragma once

#include <QDialog>
#include <QSize>

class CDialogBase : public QDialog {
public:
    // clientSize: the template's size in pixels.
    CDialogBase(QWidget* parent, QSize clientSize);

    QWidget* ClientArea() const { return m_client; }

protected:
    virtual bool OnInitDialog() = 0;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QWidget* m_client = nullptr;

private:
    bool m_initialised = false;
};
