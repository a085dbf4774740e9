#include "Resources.h"

#include <QFile>

static void InitialiseResourceBlob()
{
    Q_INIT_RESOURCE(numora);
}

void EnsureResources()
{
    static const bool done = (InitialiseResourceBlob(), true);
    (void)done;
}

QByteArray LoadResourceData(const QString& type, const QString& name)
{
    EnsureResources();
    QFile file(QStringLiteral(":/%1/%2").arg(type, name.toUpper()));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

QString LoadResourceString(int id)
{
    return QString::fromUtf8(LoadResourceData(QStringLiteral("STRING"), QString::number(id)));
}

QIcon LoadResourceIcon(int id)
{
    EnsureResources();
    return QIcon(QStringLiteral(":/ICON/%1").arg(id));
}

QPixmap LoadResourceBitmap(int id)
{
    return LoadResourceBitmap(QString::number(id));
}

QPixmap LoadResourceBitmap(const QString& name)
{
    EnsureResources();
    return QPixmap(QStringLiteral(":/BITMAP/%1").arg(name.toUpper()));
}
