#include "Resources.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

namespace {

// Every picture in the resources is a PNG. Read with the format fixed, Qt decodes it with its
// built-in reader instead of loading every image-format plugin to ask whether it knows the file.
// A picture that is not there (a button without a focus face) is a null pixmap, quietly.
QPixmap LoadPicture(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&file, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

}  // namespace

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
    const QPixmap picture = LoadPicture(QStringLiteral(":/ICON/%1").arg(id));
    if (picture.isNull()) {
        return {};
    }
    // Like a Windows icon file, an icon may carry further sizes, so that a desktop that shows it
    // larger (the task switcher, a dock) gets a sharp picture.
    QIcon icon(picture);
    const QDir sizes(QStringLiteral(":/ICONSIZES/%1").arg(id));
    for (const QString& name : sizes.entryList(QDir::Files)) {
        const QPixmap larger = LoadPicture(sizes.filePath(name));
        if (!larger.isNull()) {
            icon.addPixmap(larger);
        }
    }
    return icon;
}

QPixmap LoadResourceBitmap(int id)
{
    return LoadResourceBitmap(QString::number(id));
}

QPixmap LoadResourceBitmap(const QString& name)
{
    EnsureResources();
    return LoadPicture(QStringLiteral(":/BITMAP/%1").arg(name.toUpper()));
}
