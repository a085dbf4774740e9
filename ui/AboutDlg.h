// The About box (template 100), opened from the main dialog's system menu.
#pragma once

#include <QDialog>
#include <QPixmap>

class QWidget;

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QWidget* ClientArea() const { return m_client; }
    QWidget* GetDlgItem(int id) const;

protected:
    bool OnInitDialog();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_client = nullptr;
    bool m_initialised = false;
    QPixmap m_bmpOk;
};
