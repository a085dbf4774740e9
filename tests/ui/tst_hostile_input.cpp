// Hostile input that reaches the window from outside: pasted texts with every byte value, NUL and
// broken encodings; values that overflow, are not numbers or are hundreds of digits long; and a
// Register.ini that is garbage, huge, without line ends, with a byte-order mark or unreadable.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "CalcApp.h"
#include "CalcDlg.h"
#include "ControlIds.h"
#include "ExpressionEdit.h"
#include "SkinKit.h"

namespace {

constexpr std::size_t HundredMegabytes = 100 * 1024 * 1024;

// A result box shows nothing, a number (never a non-finite value's word), or a status.
bool IsResultBoxText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return text.isEmpty() || number.match(text).hasMatch() || text.startsWith(QStringLiteral("Expression Error: "))
        || text.startsWith(QStringLiteral("Evaluate Error: "));
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <std::size_t N>
QByteArray Bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pastedText_data();
    void pastedText();
    void everyPastedByte();
    void nonFiniteResult_data();
    void nonFiniteResult();
    void valueBox_data();
    void valueBox();

    void registerIni_data();
    void registerIni();
    void registerIniUnreadable();

private:
    void Paste(const QString& text);
    QLineEdit* Line(int id) const { return qobject_cast<QLineEdit*>(m_dialog->GetDlgItem(id)); }

    std::unique_ptr<CCalcDlg> m_dialog;
};

void TestHostileInput::init()
{
    m_dialog = std::make_unique<CCalcDlg>();
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void TestHostileInput::cleanup()
{
    m_dialog.reset();
    SkinKitExit();
    SkinIndex = 0;
}

void TestHostileInput::Paste(const QString& text)
{
    auto* line = qobject_cast<CExpressionEdit*>(m_dialog->GetDlgItem(IdExpression));
    line->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
}

void TestHostileInput::pastedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("NUL alone") << QString(QChar(0));
    QTest::newRow("NUL inside") << (QStringLiteral("x") + QChar(0) + QStringLiteral("*2"));
    QTest::newRow("NUL at the end") << (QStringLiteral("2+3") + QChar(0));
    QTest::newRow("invalid UTF-8 decoded") << QString::fromUtf8("\xC3\x28+\xFF\xFE*\xED\xA0\x80");
    QTest::newRow("lone high surrogate") << (QStringLiteral("1+") + QChar(0xD800));
    QTest::newRow("lone low surrogate") << (QChar(0xDC00) + QStringLiteral("*3"));
    QTest::newRow("outside the BMP") << QString::fromUtf8("\xF0\x9F\x98\x80+\xF0\x9F\x98\x81");
    QTest::newRow("bidirectional override") << QString::fromUtf8("\xE2\x80\xAE" "2*x");
    QTest::newRow("line breaks") << QStringLiteral("1+\n2\r\n+3");
    QTest::newRow("equals in the middle") << QStringLiteral("1=2");
    QTest::newRow("a megabyte") << (QString(512 * 1024, QLatin1Char('1')).replace(QLatin1String("11"), QLatin1String("1+")) + "1");
    QTest::newRow("a megabyte of brackets") << (QString(500'000, QLatin1Char('(')) + "x" + QString(500'000, QLatin1Char(')')));
}

// The line keeps what was pasted (the engine sees all of it), and the result box shows a result,
// a status or nothing.
void TestHostileInput::pastedText()
{
    QFETCH(QString, text);
    Paste(text);
    const QString kept = qobject_cast<CExpressionEdit*>(m_dialog->GetDlgItem(IdExpression))->text();
    QCOMPARE(m_dialog->Engine().GetExpression().size(), static_cast<std::size_t>(kept.toUtf8().size()));
    if (!text.contains(QLatin1Char('\n')))
        QCOMPARE(kept.size(), text.size());
    QVERIFY2(IsResultBoxText(Line(IdResult)->text()), qPrintable(Line(IdResult)->text()));
    QVERIFY(m_dialog->isVisible());
}

void TestHostileInput::everyPastedByte()
{
    for (int b = 0; b < 256; ++b) {
        for (const QString& text : {QString(QChar(b)), QStringLiteral("1") + QChar(b) + QStringLiteral("2"),
                 QStringLiteral("x") + QChar(b)}) {
            Paste(text);
            const QString shown = Line(IdResult)->text();
            QVERIFY2(IsResultBoxText(shown), qPrintable(QStringLiteral("byte %1: %2").arg(b).arg(shown)));
        }
    }
    QVERIFY(m_dialog->isVisible());
}

// A result past the double range used to leave the result box empty, as if all was well.
void TestHostileInput::nonFiniteResult_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("product past the range") << "10^308*10" << "Expression Error: Overflow range error.";
    QTest::newRow("401 digits") << ("1" + QString(400, '0')) << "Expression Error: Overflow range error.";
    QTest::newRow("401 digits times 0") << ("1" + QString(400, '0') + "*0") << "Expression Error: Argument domain error.";
    QTest::newRow("finite near the end of the range") << "10^308+10^307" << ("11" + QString(307, '0'));
}

void TestHostileInput::nonFiniteResult()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    Paste(text);
    QCOMPARE(Line(IdResult)->text(), shown);
}

void TestHostileInput::valueBox_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");  // empty: any result text or status
    QTest::addColumn<QString>("label");  // empty: not checked
    QTest::newRow("1e999") << "1e999" << "Expression Error: Overflow range error." << "inf*2=";
    QTest::newRow("-1e999") << "-1e999" << "Expression Error: Overflow range error." << "(-inf)*2=";
    QTest::newRow("nan") << "nan" << "Expression Error: Argument domain error." << "nan*2=";
    QTest::newRow("-0") << "-0" << "" << "";
    QTest::newRow("400 digits") << ("1" + QString(399, '0')) << "Expression Error: Overflow range error." << "inf*2=";
    QTest::newRow("300 digits") << QString(300, '9') << "" << "";
    QTest::newRow("400 decimals") << ("0." + QString(398, '7')) << "" << "";
    QTest::newRow("denormal") << "4.9e-324" << "" << "";
    QTest::newRow("letters") << "abc" << "" << "";
    QTest::newRow("NUL") << QString(QChar(0)) << "" << "";
    QTest::newRow("invalid UTF-8 decoded") << QString::fromUtf8("\xFF\xFE" "5") << "" << "";
}

void TestHostileInput::valueBox()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, label);
    Paste(QStringLiteral("x*2+sqrt(x)+log(x)+xmod3+xnn2+pi(x)"));
    const auto& boxes = m_dialog->ValueBoxes().Controls();
    QCOMPARE(boxes.size(), std::size_t{1});
    boxes[0]->setText(value);
    QTest::mouseClick(m_dialog->GetDlgItem(IdCompute), Qt::LeftButton);
    const QString result = Line(IdResult)->text();
    QVERIFY2(IsResultBoxText(result), qPrintable(result));

    // The plain product as well: only a result that is no finite number is refused, and the
    // value still shows in the label as the value box read it.
    Paste(QStringLiteral("x*2"));
    m_dialog->ValueBoxes().Controls()[0]->setText(value);
    QTest::mouseClick(m_dialog->GetDlgItem(IdCompute), Qt::LeftButton);
    if (!shown.isEmpty())
        QCOMPARE(Line(IdResult)->text(), shown);
    if (!label.isEmpty())
        QCOMPARE(m_dialog->GetDlgItem(IdResultLabel)->property("text").toString(), label);
    QVERIFY2(IsResultBoxText(Line(IdResult)->text()), qPrintable(Line(IdResult)->text()));
    QVERIFY(m_dialog->isVisible());
}

// Files that the reader's own tests leave out; what matters here is that the start-up goes on
// with a defined skin choice.
void TestHostileInput::registerIni_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("skinIndex");
    QTest::newRow("no line ends at all") << QByteArray("[SKINSELECT]AddinSKIN=2") << 0;
    QTest::newRow("byte-order mark twice") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[SKINSELECT]\nAddinSKIN=2\n") << 0;
    QTest::newRow("UTF-16 with its mark") << Bytes("\xFF\xFE[\0S\0K\0I\0N\0S\0E\0L\0E\0C\0T\0]\0\n\0A\0=\0\x32\0") << 0;
    QTest::newRow("NUL in the section name") << Bytes("[SKIN\0SELECT]\nAddinSKIN=2\n") << 0;
    QTest::newRow("bytes above 0x7F as the value") << QByteArray("[SKINSELECT]\nAddinSKIN=\xFF\xFE\n") << 9;
    QTest::newRow("control bytes as the value") << QByteArray("[SKINSELECT]\nAddinSKIN=\x01\x1B[2J\n") << 9;
    QTest::newRow("100 kB value") << QByteArray("[SKINSELECT]\nAddinSKIN=" + QByteArray(100'000, '3') + "\n") << 9;
}

void TestHostileInput::registerIni()
{
    QFETCH(QByteArray, content);
    QFETCH(int, skinIndex);
    QTemporaryDir dir;
    WriteFile(std::filesystem::path(dir.path().toStdString()) / "Register.ini", content.toStdString());
    SkinKitInit();
    ChooseSkin(dir.path().toStdString());
    QCOMPARE(SkinIndex, skinIndex);
}

// 100 MB of random bytes, a directory, an endless device, a named pipe and a file without read
// permission in the file's place all leave the default choice.
void TestHostileInput::registerIniUnreadable()
{
    QTemporaryDir dir;
    const std::filesystem::path directory = dir.path().toStdString();
    const std::filesystem::path file = directory / "Register.ini";
    SkinKitInit();

    WriteFile(file, RandomBytes(HundredMegabytes, 11));
    ChooseSkin(directory);
    QCOMPARE(SkinIndex, 0);

    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    SkinIndex = 3;
    ChooseSkin(directory);
    QCOMPARE(SkinIndex, 0);
    std::filesystem::remove(file);

    // Files without an end and files whose opening blocks: the start-up must not wait for them.
    std::filesystem::create_symlink("/dev/zero", file);
    SkinIndex = 3;
    ChooseSkin(directory);
    QCOMPARE(SkinIndex, 0);
    std::filesystem::remove(file);
    QVERIFY(mkfifo(file.c_str(), 0600) == 0);
    SkinIndex = 3;
    ChooseSkin(directory);
    QCOMPARE(SkinIndex, 0);
    std::filesystem::remove(file);

    WriteFile(file, "[SKINSELECT]\nAddinSKIN=2\n");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    if (geteuid() == 0)
        QSKIP("running as root, which reads a file of mode 000; the directory above stands in for it");
    SkinIndex = 3;
    ChooseSkin(directory);
    QCOMPARE(SkinIndex, 0);
}

QTEST_MAIN(TestHostileInput)
#include "tst_hostile_input.moc"
