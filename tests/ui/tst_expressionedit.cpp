// The expression line beside the toolkit's own line edit: it must draw the same pixels, answer
// the same keys the same way and raise the same change signals, while laying out only what is on
// screen; with the one-step undo, input methods and accessibility of a line edit.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextBoundaryFinder>
#include <QtTest>

#include "ExpressionEdit.h"
#include "ExpressionEditText.h"

namespace {

struct KeyStep {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
};

using KeySteps = QList<KeyStep>;

KeyStep Type(QChar c)
{
    return {0, Qt::NoModifier, QString(c)};
}

template <class Edit>
void Press(Edit* edit, const KeySteps& steps)
{
    for (const KeyStep& step : steps) {
        if (step.key == 0 && step.text.front().unicode() > 0xFF) {
            // A key of a keyboard that QTest has no name for, as a Hebrew layout types it.
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, step.text, Qt::NoModifier);
        } else if (step.key == 0) {
            QTest::keyClicks(edit, step.text);
        } else {
            QTest::keyClick(edit, static_cast<Qt::Key>(step.key), step.modifiers);
        }
    }
}

// Whether `position` lies between two characters (grapheme clusters), found on the whole text.
bool IsCharacterBoundary(const QString& text, int position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

}  // namespace

Q_DECLARE_METATYPE(KeySteps)

class TestExpressionEdit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void drawsLikeALineEdit_data();
    void drawsLikeALineEdit();
    void longLineShowsWhatALineEditShowsOfItsTail();
    void longLineKeepsCharactersWhole_data();
    void longLineKeepsCharactersWhole();
    void characterBoundariesAsOnTheWholeText_data();
    void characterBoundariesAsOnTheWholeText();
    void keysLikeALineEdit_data();
    void keysLikeALineEdit();
    void oneStepUndo();
    void inputMethod();
    void accessibleText();
    void mouse();

private:
    // The two lines side by side, same size and font; neither has the focus unless a test gives it.
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_reference = nullptr;
    CExpressionEdit* m_edit = nullptr;
};

void TestExpressionEdit::initTestCase()
{
    // A caret that does not blink is drawn in every picture taken of a line with the focus.
    QApplication::setCursorFlashTime(0);
}

void TestExpressionEdit::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(320, 80);
    QFont font = m_window->font();
    font.setPixelSize(16);
    m_window->setFont(font);
    m_reference = new QLineEdit(m_window.get());
    m_reference->setMaxLength(std::numeric_limits<int>::max());
    m_reference->setGeometry(10, 5, 291, 21);
    m_edit = new CExpressionEdit(m_window.get());
    m_edit->setGeometry(10, 40, 291, 21);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

void TestExpressionEdit::cleanup()
{
    m_window.reset();
}

void TestExpressionEdit::drawsLikeALineEdit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("expression") << QStringLiteral("2*x+sqrt(9)/3") << 0 << 0;
    QTest::newRow("selection") << QStringLiteral("2*x+sqrt(9)/3") << 2 << 5;
    QTest::newRow("Chinese and symbols") << QStringLiteral("变量x=π·2") << 1 << 2;
    QTest::newRow("line separator shown as space") << (QStringLiteral("1+") + QChar::LineSeparator + "2") << 0 << 0;
    // A text whose first strong character is right-to-left is a right-to-left line, aligned right.
    QTest::newRow("Hebrew, aligned right") << QStringLiteral("שלום+2") << 0 << 0;
    QTest::newRow("Arabic with a selection") << QStringLiteral("مرحبا*3+x") << 2 << 4;
    QTest::newRow("numbers before Hebrew") << QStringLiteral("2*שלום+1") << 0 << 0;
    QTest::newRow("Hebrew after a Latin name") << QStringLiteral("x+שלום") << 0 << 0;
    QTest::newRow("Hebrew only inside an isolate") << QStringLiteral("\u2067שלום\u2069+x") << 0 << 0;
    QTest::newRow("a long run of accents") << (QStringLiteral("a") + QString(40, QChar(0x0301)) + "+1") << 0 << 0;
}

void TestExpressionEdit::drawsLikeALineEdit()
{
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    m_reference->setText(text);
    m_edit->setText(text);
    if (selectionLength > 0) {
        // The line edit draws its caret at a selection made from code even without the focus;
        // read-only, neither draws one.
        m_reference->setReadOnly(true);
        m_edit->setReadOnly(true);
        m_reference->setSelection(selectionStart, selectionLength);
        m_edit->setSelection(selectionStart, selectionLength);
    }
    QCOMPARE(m_edit->grab().toImage(), m_reference->grab().toImage());
}

// A million characters: the line lays out a few hundred of them, and shows the end of the text
// exactly as a line edit shows that end when it holds nothing else.
void TestExpressionEdit::longLineShowsWhatALineEditShowsOfItsTail()
{
    QString text;
    for (int i = 0; text.size() < 1'000'000; ++i) {
        text += QString::number(i) + QLatin1Char('+');
    }
    text += QStringLiteral("7");
    m_edit->setText(text);
    QCOMPARE(m_edit->cursorPosition(), text.size());
    QVERIFY(m_edit->laidOutLength() < 5000);
    const auto shownTail = [this] {
        m_reference->setText(m_edit->text().mid(m_edit->firstVisiblePosition()));
        m_reference->setCursorPosition(0);
        return m_reference->grab().toImage();
    };
    QCOMPARE(m_edit->grab().toImage(), shownTail());

    m_edit->setFocus();
    QTest::keyClicks(m_edit, "*3");
    m_edit->clearFocus();
    QVERIFY(m_edit->text().endsWith(QStringLiteral("7*3")));
    QCOMPARE(m_edit->grab().toImage(), shownTail());

    // Home shows the start, as the line edit does.
    m_edit->setFocus();
    QTest::keyClick(m_edit, Qt::Key_Home);
    m_edit->clearFocus();
    QCOMPARE(m_edit->firstVisiblePosition(), 0);
    QCOMPARE(m_edit->grab().toImage(), shownTail());
}

// Lines of many characters that carry marks, and right-to-left ones: the laid-out stretch begins
// and ends between characters, and the line shows the end of the text as a line edit shows it.
void TestExpressionEdit::longLineKeepsCharactersWhole_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("Latin with 20 accents") << (QStringLiteral("a") + QString(20, QChar(0x0301)) + "+");
    QTest::newRow("one character of 300 accents") << (QStringLiteral("a") + QString(300, QChar(0x0301)) + "+1+");
    QTest::newRow("Hebrew") << QStringLiteral("שלום+");
    QTest::newRow("pointed Hebrew") << QStringLiteral("שָׁלוֹם*");
}

void TestExpressionEdit::longLineKeepsCharactersWhole()
{
    QFETCH(QString, unit);
    QString text;
    while (text.size() < 5000) {
        text += unit;
    }
    text += QStringLiteral("7");
    m_edit->setText(text);
    const int first = m_edit->firstVisiblePosition();
    QVERIFY(first > 0);
    QVERIFY2(IsCharacterBoundary(text, first), qPrintable(QString::number(first)));
    QVERIFY(IsCharacterBoundary(text, first + m_edit->laidOutLength()));
    m_reference->setText(text.mid(first));
    m_reference->setCursorPosition(0);
    QCOMPARE(m_edit->grab().toImage(), m_reference->grab().toImage());

    m_edit->setFocus();
    QTest::keyClick(m_edit, Qt::Key_Home);
    QCOMPARE(m_edit->firstVisiblePosition(), 0);
    QVERIFY2(IsCharacterBoundary(text, m_edit->laidOutLength()), qPrintable(QString::number(m_edit->laidOutLength())));
    // A click anywhere puts the caret between characters, next to where it landed.
    const int near = m_edit->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    for (int x = 8; x < m_edit->width() - 8; ++x) {
        const int position = m_edit->positionAt(QPoint(x, m_edit->height() / 2));
        QVERIFY2(IsCharacterBoundary(text, position), qPrintable(QString("%1 at x = %2").arg(position).arg(x)));
        m_edit->setCursorPosition(position);
        QVERIFY2(std::abs(m_edit->cursorRect().center().x() - x) <= near,
                 qPrintable(
                     QString("x = %1, caret at %2 (%3)").arg(x).arg(m_edit->cursorRect().center().x()).arg(position)));
    }
}

// The line finds character boundaries on a window of the text around a position; at every
// position they must be those found on the whole text, also where the rules look far back (runs of
// flags pair up from the first, joined emoji) or a character outgrows the first window.
void TestExpressionEdit::characterBoundariesAsOnTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9");                // a regional indicator
    const QString joined = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D");  // woman, joiner
    QString flags;
    QString chain;
    for (int i = 0; i < 41; ++i) {
        flags += flag;
        chain += joined;
    }
    QTest::newRow("41 regional indicators") << ("1+" + flags + "+2");
    QTest::newRow("a chain of 41 joined emoji") << ("x" + chain + QString::fromUtf8("\xF0\x9F\x91\xA7") + "1");
    QTest::newRow("300 accents") << ("1+a" + QString(300, QChar(0x0301)) + "b" + QString(33, QChar(0x0308)));
    QTest::newRow("accents on a letter outside the basic plane")
        << (QString::fromUtf8("\xF0\x9D\x90\x80") + QString(40, QChar(0x0301)) + "+1");
    QTest::newRow("CR LF and controls") << QStringLiteral("1\r\n2\r\r\n\n3\u00ad\u0301");
    QTest::newRow("Hangul jamo") << QStringLiteral("\u1100\u1161\u11A8\u1100\u1161+\uAC00\u11A8");
    QTest::newRow("Devanagari") << QStringLiteral("\u0915\u094D\u0937\u093F+\u0928\u092E\u0938\u094D\u0924\u0947");
    QTest::newRow("lone surrogates and marks") << (QString(QChar(0xD800)) + QChar(0x0301) + "1" + QChar(0xDC00) + "2");
}

void TestExpressionEdit::characterBoundariesAsOnTheWholeText()
{
    QFETCH(QString, text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    QList<int> boundaries;
    for (qsizetype b = 0; b >= 0; b = finder.toNextBoundary()) {
        boundaries.push_back(static_cast<int>(b));
    }
    for (int position = 0; position <= text.size(); ++position) {
        const auto next = std::upper_bound(boundaries.begin(), boundaries.end(), position);
        const auto previous = std::lower_bound(boundaries.begin(), boundaries.end(), position);
        const QByteArray at = QByteArray::number(position);
        QVERIFY2(ExpressionText::IsCharacterBoundary(text, position) == boundaries.contains(position), at);
        QVERIFY2(ExpressionText::NextCharacter(text, position) == (next == boundaries.end() ? text.size() : *next), at);
        QVERIFY2(ExpressionText::PreviousCharacter(text, position) ==
                     (previous == boundaries.begin() ? 0 : *std::prev(previous)),
                 at);
    }
}

void TestExpressionEdit::keysLikeALineEdit_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<KeySteps>("steps");
    const KeySteps typed{Type('1'), Type('+'), Type('2')};
    QTest::newRow("typing") << QString() << typed;
    QTest::newRow("backspace and delete") << QStringLiteral("12+34")
                                          << KeySteps{{Qt::Key_Backspace}, {Qt::Key_Home}, {Qt::Key_Delete}};
    QTest::newRow("arrows with shift select") << QStringLiteral("12+34")
                                              << KeySteps{{Qt::Key_Left}, {Qt::Key_Left, Qt::ShiftModifier},
                                                          {Qt::Key_Left, Qt::ShiftModifier}, Type('9')};
    QTest::newRow("arrow leaves a selection at its side")
        << QStringLiteral("12+34") << KeySteps{{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Left}, Type('0')};
    QTest::newRow("words") << QStringLiteral("sin(alpha)+cos(beta)")
                           << KeySteps{{Qt::Key_Left, Qt::ControlModifier}, {Qt::Key_Left, Qt::ControlModifier},
                                       {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier},
                                       {Qt::Key_Backspace, Qt::ControlModifier}};
    QTest::newRow("home and end selecting") << QStringLiteral("2*x+1")
                                            << KeySteps{{Qt::Key_Left}, {Qt::Key_Home, Qt::ShiftModifier}, Type('y')};
    QTest::newRow("cut and paste") << QStringLiteral("2*x+1")
                                   << KeySteps{{Qt::Key_Home}, {Qt::Key_Right, Qt::ShiftModifier},
                                               {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_End},
                                               {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}};
    QTest::newRow("select all and type") << QStringLiteral("2*x+1")
                                         << KeySteps{{Qt::Key_A, Qt::ControlModifier}, Type('5')};
    QTest::newRow("outside the basic plane")
        << QString::fromUtf8("1+\xF0\x9F\x98\x80+2")
        << KeySteps{{Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_Backspace}, {Qt::Key_Left}, {Qt::Key_Delete}};
    QTest::newRow("keys the line leaves alone") << QStringLiteral("1")
                                                << KeySteps{{Qt::Key_F5}, {Qt::Key_Up}, {Qt::Key_Q, Qt::ControlModifier}};
    // Right-to-left text: Home puts the caret at the right end, Right goes back in the text.
    const KeySteps homeRightThrice{{Qt::Key_Home}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Right}, Type('9')};
    const KeySteps homeLeftThrice{{Qt::Key_Home}, {Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_Left}, Type('9')};
    QTest::newRow("Hebrew, Right") << QStringLiteral("שלום+2") << homeRightThrice;
    QTest::newRow("Hebrew, Left") << QStringLiteral("שלום+2") << homeLeftThrice;
    QTest::newRow("Arabic, Left with shift")
        << QStringLiteral("مرحبا*3")
        << KeySteps{{Qt::Key_Home}, {Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier}, Type('9')};
    QTest::newRow("Hebrew, words") << QStringLiteral("שלום+עולם*2")
                                   << KeySteps{{Qt::Key_Right, Qt::ControlModifier},
                                               {Qt::Key_Left, Qt::ControlModifier},
                                               {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier},
                                               Type('9')};
    QTest::newRow("numbers before Hebrew, Left") << QStringLiteral("2*שלום+1") << homeLeftThrice;
    QTest::newRow("Hebrew after a Latin name, Right") << QStringLiteral("x+שלום") << homeRightThrice;
    // The direction follows the text as it is edited.
    QTest::newRow("Hebrew typed after digits")
        << QStringLiteral("1+2")
        << KeySteps{Type(QChar(0x05E9)), Type('+'), {Qt::Key_Home}, {Qt::Key_Right}, Type('9')};
    QTest::newRow("deciding letter deleted")
        << QStringLiteral("ש+1") << KeySteps{{Qt::Key_Home}, {Qt::Key_Delete}, {Qt::Key_Right}, Type('9')};
    // A character is one caret step however many marks it carries.
    const QString accents = QStringLiteral("a") + QString(40, QChar(0x0301));
    QTest::newRow("40 accents, Right") << (accents + "+b") << KeySteps{{Qt::Key_Home}, {Qt::Key_Right}, Type('9')};
    QTest::newRow("40 accents, Left") << ("1+" + accents) << KeySteps{{Qt::Key_Left}, Type('9')};
    QTest::newRow("40 accents, delete and backspace")
        << ("1" + accents + "2" + accents)
        << KeySteps{{Qt::Key_Backspace}, {Qt::Key_Home}, {Qt::Key_Right}, {Qt::Key_Delete}};
    QTest::newRow("joined emoji and flags")
        << QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                             "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7")
        << KeySteps{{Qt::Key_Home}, {Qt::Key_Right}, {Qt::Key_Right}, Type('9'),
                    {Qt::Key_End},  {Qt::Key_Left},  Type('8')};
}

// The same keys into both lines: the same text, caret, selection and the same change signals.
void TestExpressionEdit::keysLikeALineEdit()
{
    QFETCH(QString, start);
    QFETCH(KeySteps, steps);
    m_reference->setText(start);
    m_edit->setText(start);
    QSignalSpy referenceChanges(m_reference, &QLineEdit::textChanged);
    QSignalSpy changes(m_edit, &CExpressionEdit::textChanged);
    QSignalSpy referenceEdits(m_reference, &QLineEdit::textEdited);
    QSignalSpy edits(m_edit, &CExpressionEdit::textEdited);
    m_reference->setFocus();
    Press(m_reference, steps);
    const QImage referenceShown = m_reference->grab().toImage();
    m_edit->setFocus();
    Press(m_edit, steps);
    QCOMPARE(m_edit->grab().toImage(), referenceShown);
    QCOMPARE(m_edit->text(), m_reference->text());
    QCOMPARE(m_edit->cursorPosition(), m_reference->cursorPosition());
    QCOMPARE(m_edit->selectedText(), m_reference->selectedText());
    QCOMPARE(changes.count(), referenceChanges.count());
    QCOMPARE(edits.count(), referenceEdits.count());

    // Text set from code: the caret goes to the end, textChanged only when the text differs.
    m_reference->setText(m_reference->text());
    m_edit->setText(m_edit->text());
    m_reference->setText(QStringLiteral("9"));
    m_edit->setText(QStringLiteral("9"));
    QCOMPARE(m_edit->cursorPosition(), m_reference->cursorPosition());
    QCOMPARE(changes.count(), referenceChanges.count());
    QCOMPARE(edits.count(), referenceEdits.count());
}

// The classic edit control's undo: one step, a run of typing is one step, undoing again redoes,
// and what was set from code cannot be undone. Memory stays at one step however long the day.
void TestExpressionEdit::oneStepUndo()
{
    m_edit->setFocus();
    QTest::keyClicks(m_edit, "12");
    QApplication::clipboard()->setText(QStringLiteral("+3"));
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("12+3"));
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("12"));
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("12+3"));
    QCOMPARE(m_edit->cursorPosition(), 4);

    QTest::keyClick(m_edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_edit, Qt::Key_Backspace);
    QTest::keyClicks(m_edit, "45");
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QString());
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("45"));

    m_edit->setText(QStringLiteral("7"));
    QVERIFY(!m_edit->isUndoAvailable());
    QTest::keyClick(m_edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("7"));
}

// Chinese is typed through an input method: its preedit text is drawn at the caret (and changes
// nothing), its commit replaces the selection; a long line shows it a window around the caret.
void TestExpressionEdit::inputMethod()
{
    m_edit->setFocus();
    m_edit->setText(QStringLiteral("1+2"));
    m_edit->setSelection(2, 1);
    m_edit->clearFocus();
    const QImage before = m_edit->grab().toImage();
    QSignalSpy changes(m_edit, &CExpressionEdit::textChanged);
    QInputMethodEvent preedit(QStringLiteral("bian"), {});
    QApplication::sendEvent(m_edit, &preedit);
    QCOMPARE(m_edit->text(), QStringLiteral("1+"));
    QVERIFY(m_edit->grab().toImage() != before);

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("变"));
    QApplication::sendEvent(m_edit, &commit);
    QCOMPARE(m_edit->text(), QStringLiteral("1+变"));
    QCOMPARE(m_edit->cursorPosition(), 3);
    QCOMPARE(changes.count(), 2);
    m_reference->setText(QStringLiteral("1+变"));
    m_reference->deselect();
    QCOMPARE(m_edit->grab().toImage(), m_reference->grab().toImage());

    QCOMPARE(m_edit->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("1+变"));
    QCOMPARE(m_edit->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    const QString longText = QString(200'000, QLatin1Char('1')) + QStringLiteral("+x");
    m_edit->setText(longText);
    const QString around = m_edit->inputMethodQuery(Qt::ImSurroundingText).toString();
    QVERIFY(around.size() < 10'000);
    QVERIFY(around.endsWith(QStringLiteral("+x")));
    QCOMPARE(m_edit->inputMethodQuery(Qt::ImCursorPosition).toInt(), around.size());
}

void TestExpressionEdit::accessibleText()
{
    m_edit->setAccessibleName(QStringLiteral("输入计算表达式:"));
    m_edit->setText(QStringLiteral("sin(x)+1"));
    m_edit->setCursorPosition(3);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(m_edit);
    QVERIFY(face != nullptr);
    QCOMPARE(face->role(), QAccessible::EditableText);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("输入计算表达式:"));
    QCOMPARE(face->text(QAccessible::Value), QStringLiteral("sin(x)+1"));
    QVERIFY(face->state().editable);
    QAccessibleTextInterface* text = face->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), 8);
    QCOMPARE(text->cursorPosition(), 3);
    QCOMPARE(text->text(4, 5), QStringLiteral("x"));
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(1, QAccessible::WordBoundary, &start, &end), QStringLiteral("sin"));
    QCOMPARE(start, 0);
    QCOMPARE(end, 3);
    QVERIFY(!text->characterRect(0).isEmpty());
    text->setSelection(0, 0, 3);
    QCOMPARE(m_edit->selectedText(), QStringLiteral("sin"));
    face->editableTextInterface()->replaceText(0, 3, QStringLiteral("cos"));
    QCOMPARE(m_edit->text(), QStringLiteral("cos(x)+1"));
}

// A click puts the caret where it lands, a drag selects, a double click takes a word, a third click
// the whole line; text dropped on the line goes in where it lands.
void TestExpressionEdit::mouse()
{
    const QString text = QStringLiteral("sin(alpha)+2");
    m_edit->setText(text);
    const QPoint inAlpha = m_edit->characterRect(6).center();
    QCOMPARE(m_edit->positionAt(inAlpha), 6);
    QTest::mouseClick(m_edit, Qt::LeftButton, Qt::NoModifier, inAlpha);
    QCOMPARE(m_edit->cursorPosition(), 6);
    QVERIFY(m_edit->hasFocus());

    QTest::mousePress(m_edit, Qt::LeftButton, Qt::NoModifier, m_edit->characterRect(0).topLeft() + QPoint(1, 2));
    QTest::mouseMove(m_edit, m_edit->characterRect(3).topLeft() + QPoint(1, 2));
    QTest::mouseRelease(m_edit, Qt::LeftButton, Qt::NoModifier, m_edit->characterRect(3).topLeft() + QPoint(1, 2));
    QCOMPARE(m_edit->selectedText(), QStringLiteral("sin"));

    QTest::mouseDClick(m_edit, Qt::LeftButton, Qt::NoModifier, inAlpha);
    QCOMPARE(m_edit->selectedText(), QStringLiteral("alpha"));
    QTest::mouseClick(m_edit, Qt::LeftButton, Qt::NoModifier, inAlpha);
    QCOMPARE(m_edit->selectedText(), text);

    QMimeData data;
    data.setText(QStringLiteral("*3"));
    const QPoint end = m_edit->characterRect(11).topRight() + QPoint(0, 2);
    QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_edit, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(end), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_edit, &drop);
    QCOMPARE(m_edit->text(), QStringLiteral("sin(alpha)+2*3"));
}

QTEST_MAIN(TestExpressionEdit)
#include "tst_expressionedit.moc"
