#include "DialogBase.h"

#include "SkinKit.h"

CDialogBase::CDialogBase(QWidget* parent, QSize clientSize) : QDialog(parent), m_client(new QWidget(this))
{
    m_client->setObjectName(SkinKitClientAreaName);
    m_client->setGeometry(0, 0, clientSize.width(), clientSize.height());
}

void CDialogBase::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDialogBase::resizeEvent(QResizeEvent* event)
{
    SkinKitPlaceClient(this, m_client);
    QDialog::resizeEvent(event);
}
