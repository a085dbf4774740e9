#include "DialogBase.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

#include "SkinKit.h"

bool CanPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

CDialogBase::CDialogBase(QWidget* parent, QSize clientSize) : QDialog(parent), m_client(new QWidget(this))
{
    m_client->setObjectName(SkinKitClientAreaName);
    m_client->setGeometry(0, 0, clientSize.width(), clientSize.height());
    // The client area is painted with every frame of the dialog, skinned or not.
    m_client->installEventFilter(this);
}

bool CDialogBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        m_client->removeEventFilter(this);
        // Queued: it runs after this paint, once the frame has been flushed.
        QTimer::singleShot(0, this, [this] { OnFirstPainted(); });
    }
    return QDialog::eventFilter(watched, event);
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

void CDialogBase::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    static constexpr Qt::WindowStates refused = Qt::WindowFullScreen | Qt::WindowMaximized;
    if (event->type() == QEvent::WindowStateChange && (windowState() & refused)) {
        QTimer::singleShot(0, this, [this] {
            if (windowState() & refused) {
                setWindowState(windowState() & ~refused);
            }
        });
    }
}
