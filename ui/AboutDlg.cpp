#include "AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "BitmapButton.h"
#include "CalcDlgTemplate.h"
#include "DialogFont.h"
#include "Resources.h"

namespace {

QRect Units(int x, int y, int w, int h)
{
    return QRect(DialogUnitsToPixels(x), DialogUnitsToPixels(y), DialogUnitsToPixels(w),
                 DialogUnitsToPixels(h));
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogBase(parent, Units(0, 0, 149, 55).size())
{
    setWindowTitle(tr("关于计算器"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFont(DialogFont());

    auto* icon = new QLabel(m_client);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    const QPixmap picture = LoadResourceIcon(IdiAboutIcon).pixmap(32, 32);
    icon->setPixmap(picture);
    icon->setGeometry(QRect(Units(11, 17, 0, 0).topLeft(), QSize(32, 32)));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* text = new QLabel(tr("计算器 3.0 版"), m_client);
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextFormat(Qt::PlainText);
    // A static text starts at the top of its box.
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(Units(40, 10, 64, 8));
    text->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* ok = new QPushButton(tr("确定"), m_client);
    ok->setObjectName(QStringLiteral("dlgItem1"));
    ok->setGeometry(Units(116, 7, 26, 17));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Opened from a skinned window, the box runs under a style sheet, and Qt then passes no font
    // from a widget to its children: each control takes the dialog font itself.
    for (QWidget* control : m_client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->setFont(font());
    }
    setFixedSize(m_client->size());
}

QWidget* CAboutDlg::GetDlgItem(int id) const
{
    return m_client->findChild<QWidget*>(QStringLiteral("dlgItem%1").arg(id), Qt::FindDirectChildrenOnly);
}

bool CAboutDlg::OnInitDialog()
{
    m_bmpOk = LoadResourceBitmap(IdbTick);
    SetButtonBitmap(static_cast<QPushButton*>(GetDlgItem(1)), m_bmpOk);
    GetDlgItem(1)->setFocus();
    return true;
}
