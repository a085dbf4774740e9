// Preloaded into a Qt program, ends it as soon as its first window has been painted, with exit
// status 77, so that the whole process's run time is the time to the first shown window.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

#include <unistd.h>

namespace {

constexpr int ShownExitStatus = 77;

class CFirstPaintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Any widget: a skinned dialog is covered by its frame and client area, so the window
        // itself gets no paint event, only its children do.
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_seen = true;
            // Queued, so that the children are painted and the frame flushed before the end.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { _exit(ShownExitStatus); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

void InstallFirstPaintFilter()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new CFirstPaintFilter(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintFilter)
