// The About box (template 100), opened from the main dialog's system menu.
#pragma once

#include <QPixmap>

#include "DialogBase.h"

class QWidget;

class CAboutDlg : public CDialogBase {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QWidget* GetDlgItem(int id) const;

protected:
    bool OnInitDialog() override;

private:
    QPixmap m_bmpOk;
};
