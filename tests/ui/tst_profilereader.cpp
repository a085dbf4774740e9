// The Register.ini reader: the profile-file rules the skin choice relies on, and files that
// are not what they should be.
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

#include "ProfileReader.h"

namespace {

std::string ReadSkinChoice(const QString& path)
{
    return ReadProfileString(path.toStdString(), "SKINSELECT", "AddinSKIN", "0", 20);
}

// A "Unicode" profile file: UTF-16 little-endian with its byte-order mark.
QByteArray Utf16(const char* text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar ch : QString::fromUtf8(text)) {
        const char16_t unit = ch.unicode();
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    }
    return bytes;
}

long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

class ProfileReaderTest : public QObject {
    Q_OBJECT

private slots:
    void value_data();
    void value();
    void missingFileGivesDefault();
    void unreadableFileGivesDefault();
    void defaultIsCutAndLosesTrailingBlanks();
    void binaryGarbage();
    void hundredMegabyteLineInBoundedMemory();
    void keyAfterManyLines();

private:
    QString Write(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("Register.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    QTemporaryDir m_dir;
};

void ProfileReaderTest::value_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("LF") << QByteArray("[SKINSELECT]\nAddinSKIN=2\n") << QByteArray("2");
    QTest::newRow("CR LF") << QByteArray("[SKINSELECT]\r\nAddinSKIN=3\r\n") << QByteArray("3");
    QTest::newRow("no final line end") << QByteArray("[SKINSELECT]\nAddinSKIN=4") << QByteArray("4");
    QTest::newRow("names in any case") << QByteArray("[SkinSelect]\naddinskin=1\n") << QByteArray("1");
    QTest::newRow("blanks around") << QByteArray("  [ SKINSELECT ]  \r\n\t AddinSKIN \t=  \t2 \t\r\n") << QByteArray("2");
    QTest::newRow("blanks inside kept") << QByteArray("[SKINSELECT]\nAddinSKIN= 1 2 \n") << QByteArray("1 2");
    QTest::newRow("double quotes") << QByteArray("[SKINSELECT]\nAddinSKIN=\" 2 \"\n") << QByteArray(" 2 ");
    QTest::newRow("single quotes") << QByteArray("[SKINSELECT]\nAddinSKIN='3'\n") << QByteArray("3");
    QTest::newRow("one pair only") << QByteArray("[SKINSELECT]\nAddinSKIN=\"\"4\"\"\n") << QByteArray("\"4\"");
    QTest::newRow("unmatched quotes") << QByteArray("[SKINSELECT]\nAddinSKIN=\"4'\n") << QByteArray("\"4'");
    QTest::newRow("lone quote") << QByteArray("[SKINSELECT]\nAddinSKIN=\"\n") << QByteArray("\"");
    QTest::newRow("backslash and semicolon are text") << QByteArray("[SKINSELECT]\nAddinSKIN=a\\b;c\n") << QByteArray("a\\b;c");
    QTest::newRow("25 bytes cut to 19") << QByteArray("[SKINSELECT]\nAddinSKIN=0123456789abcdefghijklmno\n")
                                        << QByteArray("0123456789abcdefghi");
    QTest::newRow("quotes removed before the cut") << QByteArray("[SKINSELECT]\nAddinSKIN=\"0123456789abcdefghijklmno\"\n")
                                                   << QByteArray("0123456789abcdefghi");
    QTest::newRow("empty value") << QByteArray("[SKINSELECT]\nAddinSKIN=\n") << QByteArray("");
    QTest::newRow("key without =") << QByteArray("[SKINSELECT]\nAddinSKIN\n") << QByteArray("");
    QTest::newRow("no section") << QByteArray("AddinSKIN=3\n") << QByteArray("0");
    QTest::newRow("other section") << QByteArray("[OTHER]\nAddinSKIN=3\n[SKINSELECT]\nX=1\n") << QByteArray("0");
    QTest::newRow("section ends at the next") << QByteArray("[SKINSELECT]\n[NEXT]\nAddinSKIN=3\n") << QByteArray("0");
    QTest::newRow("first key wins") << QByteArray("[SKINSELECT]\nAddinSKIN=2\nAddinSKIN=3\n") << QByteArray("2");
    QTest::newRow("first section wins") << QByteArray("[SKINSELECT]\nA=1\n[SKINSELECT]\nAddinSKIN=3\n") << QByteArray("0");
    QTest::newRow("comment line") << QByteArray("[SKINSELECT]\n;AddinSKIN=4\nAddinSKIN=1\n") << QByteArray("1");
    QTest::newRow("key is not a prefix") << QByteArray("[SKINSELECT]\nAddinSKIN2=4\n") << QByteArray("0");
    QTest::newRow("UTF-8 BOM before the section") << QByteArray("\xEF\xBB\xBF[SKINSELECT]\r\nAddinSKIN=2\r\n")
                                                  << QByteArray("2");
    QTest::newRow("UTF-16 file") << Utf16("[skinselect]\r\nAddinSKIN = '3'\r\n") << QByteArray("3");
    QTest::newRow("UTF-16 text in UTF-8") << Utf16("[SKINSELECT]\nAddinSKIN=皮肤\n") << QByteArray("皮肤");
    QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBF") << QByteArray("0");
    QTest::newRow("NUL ends the value") << QByteArray("[SKINSELECT]\nAddinSKIN=2\0" "9\n", 26) << QByteArray("2");
    QTest::newRow("empty file") << QByteArray("") << QByteArray("0");
}

void ProfileReaderTest::value()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(ReadSkinChoice(Write(content))), expected);
}

void ProfileReaderTest::missingFileGivesDefault()
{
    QCOMPARE(ReadSkinChoice(m_dir.filePath(QStringLiteral("absent.ini"))), std::string("0"));
}

// A directory of that name exists but cannot be read as a file.
void ProfileReaderTest::unreadableFileGivesDefault()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.ini")));
    QCOMPARE(ReadSkinChoice(m_dir.filePath(QStringLiteral("folder.ini"))), std::string("0"));
}

void ProfileReaderTest::defaultIsCutAndLosesTrailingBlanks()
{
    const QString path = Write("[SKINSELECT]\n");
    QCOMPARE(ReadProfileString(path.toStdString(), "SKINSELECT", "AddinSKIN", "7  ", 20), std::string("7"));
    QCOMPARE(ReadProfileString(path.toStdString(), "SKINSELECT", "AddinSKIN", "123456", 4), std::string("123"));
}

void ProfileReaderTest::binaryGarbage()
{
    QRandomGenerator random(20261218);
    QByteArray garbage(1 << 20, '\0');
    for (char& byte : garbage) {
        byte = static_cast<char>(random.bounded(256));
    }
    QCOMPARE(ReadSkinChoice(Write(garbage)), std::string("0"));
    QCOMPARE(ReadSkinChoice(Write(garbage + "\n[SKINSELECT]\nAddinSKIN=3\n")), std::string("3"));
}

// 100 MB without a line end: the reader must stream it, not hold it.
void ProfileReaderTest::hundredMegabyteLineInBoundedMemory()
{
    const QString path = m_dir.filePath(QStringLiteral("huge.ini"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[SKINSELECT]\nAddinSKIN=3");
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 100; ++i) {
            file.write(block);
        }
        file.write("\n");
    }
    const long before = PeakResidentKilobytes();
    QCOMPARE(ReadProfileString(path.toStdString(), "SKINSELECT", "AddinSKIN", "0", 20),
             std::string("3xxxxxxxxxxxxxxxxxx"));
    QVERIFY2(PeakResidentKilobytes() - before < 16 * 1024, "more than 16 MB held while reading");
    QFile::remove(path);
}

void ProfileReaderTest::keyAfterManyLines()
{
    QByteArray content;
    for (int i = 0; i < 100000; ++i) {
        content += "[S" + QByteArray::number(i) + "]\nAddinSKIN=1\n";
    }
    content += "[SKINSELECT]\nAddinSKIN='4'\n";
    QCOMPARE(ReadSkinChoice(Write(content)), std::string("4"));
}

QTEST_GUILESS_MAIN(ProfileReaderTest)
#include "tst_profilereader.moc"
