#include "Resources.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStringList>
#include <cstddef>
#include <utility>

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

// A picture's size, read from its header without decoding it; empty when it is not there.
QSize PictureSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&file, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return reader.size();
}

// QPixmap::load's cache key for a file: the path, the modification time and the size, each
// number as the hexadecimal digits of its bytes from the lowest (low half first), then the
// pixmap type (0, a plain pixmap).
template <typename T>
void AppendHexBytes(QString& key, T value)
{
    static constexpr char Digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const auto byte = static_cast<unsigned>((value >> (8 * i)) & 0xff);
        key.append(QLatin1Char(Digits[byte & 0xf]));
        key.append(QLatin1Char(Digits[byte >> 4]));
    }
}

}  // namespace

QString PixmapFileCacheKey(const QString& path)
{
    const QFileInfo info(path);
    QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath();
    AppendHexBytes(key, static_cast<quint32>(info.lastModified().toSecsSinceEpoch()));
    AppendHexBytes(key, static_cast<quint64>(info.size()));
    AppendHexBytes(key, quint32{0});
    return key;
}

void PreloadStylePictures()
{
    // Qt's Fusion style paints every group box frame from this picture, which it loads by name
    // without a format: that asks every image-format plugin whether it knows the file. Decoded
    // here with the format fixed and put where QPixmap::load looks first, the frame is drawn
    // from the same pixels without the plugins. Should the key not match, the style just loads
    // the picture itself.
    const QString path = FusionGroupBoxPicture;
    if (!QFileInfo::exists(path)) {
        return;
    }
    const QString key = PixmapFileCacheKey(path);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return;
    }
    const QPixmap picture = LoadPicture(path);
    if (!picture.isNull()) {
        QPixmapCache::insert(key, picture);
    }
}

static void InitialiseResourceBlob()
{
    Q_INIT_RESOURCE(numora);
}

void EnsureResources()
{
    static const bool done = (InitialiseResourceBlob(), true);
    (void)done;
}

// The string table (StringTable.h) is the source of its translations (context "StringTable").
QString LoadResourceString(int id)
{
    const char* text = StringTableText(id);
    return text != nullptr ? QCoreApplication::translate("StringTable", text) : QString();
}

namespace {

// An icon whose first picture is decoded and whose larger sizes are read only when something
// asks for them: the dialogs paint the small one, while the larger ones serve a desktop that
// shows the window larger (the task switcher, a dock). Every answer is the one the icon with all
// its pictures gives (but the list of sizes, with FirstSizeListed); the pictures are decoded as
// soon as an answer needs them.
class CResourceIconEngine : public QIconEngine {
public:
    CResourceIconEngine(const QPixmap& first, QStringList largerFiles, IconSizes listed)
        : m_icon(first), m_firstSize(first.size()), m_largerFiles(std::move(largerFiles)), m_listed(listed)
    {
        // The sizes as the icon lists them, in the order the pictures are added; a picture's
        // size is in its header, so listing them decodes nothing.
        m_sizes.append(m_firstSize);
        if (m_listed == IconSizes::FirstSizeListed) {
            return;
        }
        for (const QString& file : std::as_const(m_largerFiles)) {
            const QSize size = PictureSize(file);
            if (size.isEmpty()) {
                // Only a decode tells; take every picture now.
                Complete();
                return;
            }
            m_sizes.append(size);
        }
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // As an icon of pictures paints: the picture for the rectangle's size in device pixels.
        const QPaintDevice* device = painter->device();
        const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return IconFor(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return IconFor(size).pixmap(size, 1.0, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        Complete();
        m_icon.addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        Complete();
        m_icon.addFile(fileName, size, mode, state);
    }
    QIconEngine* clone() const override { return new CResourceIconEngine(*this); }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (m_listed == IconSizes::FirstSizeListed) {
            return mode == QIcon::Normal && state == QIcon::Off ? QList<QSize>{m_firstSize} : QList<QSize>{};
        }
        if (!m_largerFiles.isEmpty() && mode == QIcon::Normal && state == QIcon::Off) {
            return m_sizes;
        }
        Complete();
        return m_icon.availableSizes(mode, state);
    }
    bool isNull() override { return m_icon.isNull(); }

private:
    CResourceIconEngine(const CResourceIconEngine& other) = default;

    // The first picture answers for its own size alone: any other size may be matched by a
    // larger picture.
    const QIcon& IconFor(const QSize& size)
    {
        if (size != m_firstSize) {
            Complete();
        }
        return m_icon;
    }
    void Complete()
    {
        for (const QString& file : std::as_const(m_largerFiles)) {
            const QPixmap larger = LoadPicture(file);
            if (!larger.isNull()) {
                m_icon.addPixmap(larger);
            }
        }
        m_largerFiles.clear();
    }

    QIcon m_icon;
    QSize m_firstSize;
    QStringList m_largerFiles;
    QList<QSize> m_sizes;
    IconSizes m_listed;
};

}  // namespace

QIcon LoadResourceIcon(int id, IconSizes listed)
{
    EnsureResources();
    const QPixmap picture = LoadPicture(QStringLiteral(":/ICON/%1").arg(id));
    if (picture.isNull()) {
        return {};
    }
    // An icon may carry further sizes (":/ICONSIZES/<id>/"), so that a desktop that shows it
    // larger (the task switcher, a dock) gets a sharp picture.
    const QDir sizes(QStringLiteral(":/ICONSIZES/%1").arg(id));
    QStringList largerFiles;
    for (const QString& name : sizes.entryList(QDir::Files)) {
        largerFiles.append(sizes.filePath(name));
    }
    if (largerFiles.isEmpty()) {
        return QIcon(picture);
    }
    return QIcon(new CResourceIconEngine(picture, std::move(largerFiles), listed));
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

QSize ResourceBitmapSize(const QString& name)
{
    EnsureResources();
    return PictureSize(QStringLiteral(":/BITMAP/%1").arg(name.toUpper()));
}
