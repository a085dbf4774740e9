// The Register.ini reader: the profile-file rules the skin choice relies on, and files that
// are not what they should be.
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ProfileReader.h"

namespace {

// Checks ReadProfileString against small profile files, damaged or oversized input, and a path
// that changes while it is being read. Most cases pass their bytes to Write, which puts them at
// one fixed path in a shared temporary directory, and read them back through ReadSkinChoice, which
// fixes the section, the key, the default "0" and a size of 20. A result of "0" therefore means
// that no value was found, so files that do hold the key use other digits. The remaining cases
// build their own files and also measure memory, bytes read or elapsed time, because the returned
// string alone would not show a reader that takes in too much or blocks.
std::string ReadSkinChoice(const QString& path)
{
    return ReadProfileString(path.toStdString(), "SKINSELECT", "AddinSKIN", "0", 20);
}

// A "Unicode" profile file: UTF-16 little-endian with its byte-order mark.
QByteArray Utf16(const char* text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar ch : QString::fromUtf8(text)) {
        // The low byte goes first, as the mark FF FE announces: '[' (U+005B) becomes 5B 00, and 皮
        // (U+76AE) becomes AE 76.
        const char16_t unit = ch.unicode();
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// On Linux ru_maxrss is a high-water mark in kilobytes that does not fall when memory is freed, so
// a large buffer released before the reader returns can still show in a later call.
long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Bytes the process has read from files, as the kernel counts them.
qint64 BytesRead()
{
    // The rchar counter covers read calls of the whole process, including those served from the
    // page cache, so a difference between two calls also contains reads made by this function
    // itself.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) {
            return line.mid(6).trimmed().toLongLong();
        }
    }
    return -1;
}

}  // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot it is named after.
class ProfileReaderTest : public QObject {
    Q_OBJECT

private slots:
    void value_data();
    void value();
    void missingFileGivesDefault();
    void unreadableFileGivesDefault();
    void pipeSwappedInNeverHangs();
    void defaultIsCutAndLosesTrailingBlanks();
    void binaryGarbage();
    void hundredMegabyteLineInBoundedMemory();
    void keyAfterManyLines();
    void onlyThePrefixIsRead_data();
    void onlyThePrefixIsRead();
    void sparseGigabyteFileIsNotRead();

private:
    // Each call replaces the previous content, so only one such file exists at a time. The QFile
    // closes on return, which flushes the bytes before the caller hands the path to the reader.
    QString Write(const QByteArray& content)
    {
        const QString path = m_dir.filePath(QStringLiteral("Register.ini"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }

    // Shared by all tests and deleted with the object; a test that leaves something unusual at the
    // Register.ini path would disturb later calls to Write.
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
    // Blanks around the value are dropped before the quotes, so those inside the quotes survive.
    QTest::newRow("double quotes") << QByteArray("[SKINSELECT]\nAddinSKIN=\" 2 \"\n") << QByteArray(" 2 ");
    QTest::newRow("single quotes") << QByteArray("[SKINSELECT]\nAddinSKIN='3'\n") << QByteArray("3");
    QTest::newRow("one pair only") << QByteArray("[SKINSELECT]\nAddinSKIN=\"\"4\"\"\n") << QByteArray("\"4\"");
    QTest::newRow("unmatched quotes") << QByteArray("[SKINSELECT]\nAddinSKIN=\"4'\n") << QByteArray("\"4'");
    // One quote character must not count as both the opening and the closing one.
    QTest::newRow("lone quote") << QByteArray("[SKINSELECT]\nAddinSKIN=\"\n") << QByteArray("\"");
    QTest::newRow("backslash and semicolon are text") << QByteArray("[SKINSELECT]\nAddinSKIN=a\\b;c\n") << QByteArray("a\\b;c");
    // The size of 20 leaves room for 19 bytes: ten digits and the letters a to i.
    QTest::newRow("25 bytes cut to 19") << QByteArray("[SKINSELECT]\nAddinSKIN=0123456789abcdefghijklmno\n")
                                        << QByteArray("0123456789abcdefghi");
    // Cutting first would leave the opening quote in the result and lose its partner.
    QTest::newRow("quotes removed before the cut") << QByteArray("[SKINSELECT]\nAddinSKIN=\"0123456789abcdefghijklmno\"\n")
                                                   << QByteArray("0123456789abcdefghi");
    // A key that is present without a value gives an empty string; the default is only for a key
    // that is not found.
    QTest::newRow("empty value") << QByteArray("[SKINSELECT]\nAddinSKIN=\n") << QByteArray("");
    QTest::newRow("key without =") << QByteArray("[SKINSELECT]\nAddinSKIN\n") << QByteArray("");
    QTest::newRow("no section") << QByteArray("AddinSKIN=3\n") << QByteArray("0");
    QTest::newRow("other section") << QByteArray("[OTHER]\nAddinSKIN=3\n[SKINSELECT]\nX=1\n") << QByteArray("0");
    QTest::newRow("section ends at the next") << QByteArray("[SKINSELECT]\n[NEXT]\nAddinSKIN=3\n") << QByteArray("0");
    QTest::newRow("first key wins") << QByteArray("[SKINSELECT]\nAddinSKIN=2\nAddinSKIN=3\n") << QByteArray("2");
    // The search does not go on to a second section of the same name, even though the first lacks
    // the key.
    QTest::newRow("first section wins") << QByteArray("[SKINSELECT]\nA=1\n[SKINSELECT]\nAddinSKIN=3\n") << QByteArray("0");
    QTest::newRow("comment line") << QByteArray("[SKINSELECT]\n;AddinSKIN=4\nAddinSKIN=1\n") << QByteArray("1");
    QTest::newRow("key is not a prefix") << QByteArray("[SKINSELECT]\nAddinSKIN2=4\n") << QByteArray("0");
    QTest::newRow("UTF-8 BOM before the section") << QByteArray("\xEF\xBB\xBF[SKINSELECT]\r\nAddinSKIN=2\r\n")
                                                  << QByteArray("2");
    QTest::newRow("UTF-16 file") << Utf16("[skinselect]\r\nAddinSKIN = '3'\r\n") << QByteArray("3");
    QTest::newRow("UTF-16 text in UTF-8") << Utf16("[SKINSELECT]\nAddinSKIN=皮肤\n") << QByteArray("皮肤");
    QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBF") << QByteArray("0");
    // The explicit length is needed because a plain C string would end at the NUL. It counts 13
    // bytes for the section line, 11 for the key and its value, the NUL and the 9, which must not
    // appear in the result.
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
    // On Linux a directory can be opened for reading and fails only when it is read, so this
    // differs from a missing file.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.ini")));
    QCOMPARE(ReadSkinChoice(m_dir.filePath(QStringLiteral("folder.ini"))), std::string("0"));
}

// A named pipe without a writer would block an open for reading. It stands at the path from the
// start, and then takes turns with a regular file there, so that it also turns up between a check
// of the path and the opening of the file.
void ProfileReaderTest::pipeSwappedInNeverHangs()
{
    const QByteArray target = m_dir.filePath(QStringLiteral("Register.ini")).toLocal8Bit();
    const QByteArray regular = m_dir.filePath(QStringLiteral("regular")).toLocal8Bit();
    const QByteArray fifo = m_dir.filePath(QStringLiteral("fifo")).toLocal8Bit();
    Write("[SKINSELECT]\nAddinSKIN=3\n");
    QVERIFY(rename(target.constData(), regular.constData()) == 0);
    QVERIFY(mkfifo(fifo.constData(), 0600) == 0);
    // A hard link keeps the name "fifo" valid after the target is replaced; the swapper and the
    // release loop below both need it.
    QVERIFY(link(fifo.constData(), target.constData()) == 0);
    QCOMPARE(ReadSkinChoice(QString::fromLocal8Bit(target)), std::string("0"));

    std::atomic<bool> stop{false};
    std::atomic<bool> readerDone{false};
    std::atomic<int> reads{0};
    std::atomic<int> wrong{0};
    std::thread swapper([&] {
        const QByteArray spare = target + ".new";
        // The first round must install the regular file, since the target is already the pipe.
        // Renaming between two links to the same file does nothing and would leave the spare name
        // behind, so every later link would fail and the swapping would stop.
        for (bool pipe = false; !stop; pipe = !pipe) {
            if (link(pipe ? fifo.constData() : regular.constData(), spare.constData()) == 0)
                rename(spare.constData(), target.constData());
        }
    });
    // Reading happens on its own thread so that a blocked open holds up only that thread, and the
    // test can still notice it at the deadline.
    std::thread reader([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < end) {
            const std::string value = ReadSkinChoice(QString::fromLocal8Bit(target));
            wrong += value != "3" && value != "0";
            ++reads;
        }
        readerDone = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!readerDone && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Recorded before the release loop, which ends only once readerDone is true and would hide the
    // hang.
    const bool hung = !readerDone;
    stop = true;
    swapper.join();
    // A reader that waits in open() for a writer is let go by one.
    while (!readerDone) {
        // Without a waiting reader a non-blocking open for writing fails at once, so this thread
        // cannot get stuck. The loop repeats because a released reader may open the pipe again
        // before its time is up.
        const int writer = open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Both threads are joined before the checks: a failed check returns from the function, and
    // destroying a joinable std::thread ends the program.
    reader.join();
    // The target may still be the pipe, and a later Write would then block while opening it.
    for (const QByteArray& path : {target, regular, fifo})
        unlink(path.constData());
    QVERIFY2(!hung, "the reader waited for a named pipe");
    QCOMPARE(wrong.load(), 0);
    // Without at least one completed read, a count of zero wrong values would prove nothing.
    QVERIFY(reads > 0);
}

void ProfileReaderTest::defaultIsCutAndLosesTrailingBlanks()
{
    // The section exists but the key does not, so the default is returned, under the same size
    // rule as a value: a size of 4 turns "123456" into "123".
    const QString path = Write("[SKINSELECT]\n");
    QCOMPARE(ReadProfileString(path.toStdString(), "SKINSELECT", "AddinSKIN", "7  ", 20), std::string("7"));
    QCOMPARE(ReadProfileString(path.toStdString(), "SKINSELECT", "AddinSKIN", "123456", 4), std::string("123"));
}

// Random bytes before the section do not hide it; past the prefix they leave it absent.
void ProfileReaderTest::binaryGarbage()
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20261218);
    QByteArray garbage(1 << 20, '\0');
    for (char& byte : garbage) {
        byte = static_cast<char>(random.bounded(256));
    }
    QCOMPARE(ReadSkinChoice(Write(garbage)), std::string("0"));
    // The leading line end closes the last line of garbage, so the section header starts a line of
    // its own.
    const QByteArray choice = "\n[SKINSELECT]\nAddinSKIN=3\n";
    QCOMPARE(ReadSkinChoice(Write(garbage.left(32 * 1024) + choice)), std::string("3"));
    QCOMPARE(ReadSkinChoice(Write(garbage + choice)), std::string("0"));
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
    // The value is the 3 and the first 18 of the x bytes, 19 in all.
    QCOMPARE(ReadProfileString(path.toStdString(), "SKINSELECT", "AddinSKIN", "0", 20),
             std::string("3xxxxxxxxxxxxxxxxxx"));
    QVERIFY2(PeakResidentKilobytes() - before < 16 * 1024, "more than 16 MB held while reading");
    QFile::remove(path);
}

void ProfileReaderTest::keyAfterManyLines()
{
    QByteArray content;
    for (int i = 0; i < 2500; ++i) {
        // Every earlier section holds the same key with the value 1, so a reader that ignores
        // section names would return "1" instead of "4".
        content += "[S" + QByteArray::number(i) + "]\nAddinSKIN=1\n";
    }
    content += "[SKINSELECT]\nAddinSKIN='4'\n";
    // The content comes to 48917 bytes; were the limit lower, the last section would be out of
    // reach and the test would check something else.
    QVERIFY(content.size() < qsizetype(ProfilePrefixLimit));
    QCOMPARE(ReadSkinChoice(Write(content)), std::string("4"));
}

// The file ends, for the reader, after its first ProfilePrefixLimit bytes: a line that the limit
// cuts is its last, and whatever follows is not there.
void ProfileReaderTest::onlyThePrefixIsRead_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QByteArray>("expected");
    // Reading even one byte too many would give "29".
    QTest::newRow("key ends at the limit")
        << QByteArray("[SKINSELECT]\nAddinSKIN=2") << QByteArray("9\n") << QByteArray("2");
    QTest::newRow("section before the limit, key after")
        << QByteArray("[SKINSELECT]\n") << QByteArray("AddinSKIN=3\n") << QByteArray("0");
    QTest::newRow("key cut by the limit")
        << QByteArray("[SKINSELECT]\nAddin") << QByteArray("SKIN=3\n") << QByteArray("0");
    QTest::newRow("all after the limit") << QByteArray() << QByteArray("[SKINSELECT]\nAddinSKIN=4\n")
                                         << QByteArray("0");
}

void ProfileReaderTest::onlyThePrefixIsRead()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);
    QFETCH(QByteArray, expected);
    // Comment lines fill the prefix up to the head, which ends exactly at the limit.
    const qsizetype fill = qsizetype(ProfilePrefixLimit) - head.size();
    QByteArray content;
    while (content.size() < fill) {
        // Each line is 100 bytes, so the loop may overshoot the fill by up to 99 bytes, which the
        // truncation removes.
        content += ";" + QByteArray(98, 'c') + "\n";
    }
    // One byte is kept back for the line end, since the cut can fall inside a comment line and the
    // head would otherwise become part of it.
    content.truncate(fill - 1);
    content += "\n" + head;
    QCOMPARE(content.size(), qsizetype(ProfilePrefixLimit));
    QCOMPARE(QByteArray::fromStdString(ReadSkinChoice(Write(content + tail))), expected);
}

// A gigabyte of nothing (a sparse file, all NUL bytes) with a section at its end: the reader
// takes the prefix and stops, as quickly as for a file of a few lines.
void ProfileReaderTest::sparseGigabyteFileIsNotRead()
{
    const QString path = m_dir.filePath(QStringLiteral("sparse.ini"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(1) << 30));
        // Writing starts at the 1 GiB mark, so the section lies far beyond the prefix while the
        // file takes up little disk space.
        QVERIFY(file.seek(file.size()));
        file.write("\n[SKINSELECT]\nAddinSKIN=2\n");
    }
    const qint64 before = BytesRead();
    // BytesRead gives -1 on failure, which would make the difference below meaningless.
    QVERIFY(before >= 0);
    QCOMPARE(ReadProfileString(path.toStdString(), "SKINSELECT", "AddinSKIN", "0", 20), std::string("0"));
    // The count also holds the first look at it, a few hundred bytes.
    QVERIFY2(BytesRead() - before < qint64(ProfilePrefixLimit) + 4096, "more than the prefix was read");
    QFile::remove(path);
}

// The guiless main creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(ProfileReaderTest)
#include "tst_profilereader.moc"
