#include "Resources.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <cstddef>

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

// The string table. Its texts are the sources of their translations (context "StringTable").
namespace {

struct StringEntry {
    int id;
    const char* text;
};

constexpr StringEntry StringTable[] = {
    {IdsHelpText, QT_TRANSLATE_NOOP("StringTable",
        "    表达式中只能有圆括号、函数名、运算符、常数与变量。\n"
        "一、变量名的命名规则：1、可以是字符、或字符串;  "
        "2、不能以数字开头;  "
        "3、不能夹杂有空格、运算符或标点符号，以及以下字符: \\、|、=、&、%、$、@、#、`、~.  "
        "二、函数有sin、cos、tan、cot、sqrt、asin、acos、atan、log、int、abs、pi，e，均必须小写。"
        "函数后的变量名可以加括号，也可以不要括号，如：log(E1)与logE1是相同的，pi(5)=3.14159(取5位小数)，e(5)=2.71828(取5位小数)。"
        " 三、运算符有+(加)、-(减)、*(乘)、/(除)与^(幂次)、mod(取余)、round(四舍五入)、max(取大)、min(取小)、nn(阶乘)。"
        " 新版本增加了mod(取余数)、round(四舍五入)、max(取两者较大值)、min(取两者较小值)、nn(取阶乘)等。"
        "例如9mod4=1，(2/3)round2=0.67，99max100=100，9nn3=9*8*7=504。")},
    {IdsAboutEntry, QT_TRANSLATE_NOOP("StringTable", "Numora(&A)...")},
};

}  // namespace

QString LoadResourceString(int id)
{
    for (const StringEntry& entry : StringTable) {
        if (entry.id == id) {
            return QCoreApplication::translate("StringTable", entry.text);
        }
    }
    return {};
}

QIcon LoadResourceIcon(int id)
{
    EnsureResources();
    const QPixmap picture = LoadPicture(QStringLiteral(":/ICON/%1").arg(id));
    if (picture.isNull()) {
        return {};
    }
    // An icon may carry further sizes (":/ICONSIZES/<id>/"), so that a desktop that shows it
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
