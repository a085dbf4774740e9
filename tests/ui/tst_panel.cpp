// The variable panel: its rows as built, computing with the values typed there, the empty-box
// message, scrolling a long panel and clearing it; panels of up to 100,000 rows, whose controls
// exist only for the rows on screen.
#include <QPainter>

#include "CalcDlgDriver.h"

namespace {

// Counts what a key must not do to a panel whose rows stay: controls shown, hidden or added.
class CControlEvents : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
            ++count;
            break;
        default:
            break;
        }
        return false;
    }
};

}  // namespace

class TestPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsAsBuilt_data();
    void rowsAsBuilt();
    void compute_data();
    void compute();
    void valueBoxNeverScrolls();
    void scrolling_data();
    void scrolling();
    void changeResetsScrolling();
    void rebuiltPanel();
    void expressionWithoutVariablesKeepsRows();
    void clearVariables();
    void longPanelShowsRowsInView();
    void manyRows_data();
    void manyRows();
    void keyThatKeepsTheNamesRebuildsNothing();
    void drawnAsAShortPanel_data();
    void drawnAsAShortPanel();
    void rowsLieOverWhatIsUnderThem();

private:
    // Empty when every row on screen shows its own name, value, id and place, with rows moved up
    // by `top` pixels; else what is wrong.
    QString RowsInViewAreRight(int top) const;
    // The client area right of the left part: the panel, the group boxes and their controls.
    QImage RightPart() const;

    std::unique_ptr<CDialogDriver> m_driver;
    std::unique_ptr<CMessageBoxAnswerer> m_answerer;
};

void TestPanel::init()
{
    m_driver = std::make_unique<CDialogDriver>();
    QVERIFY(m_driver->exposed);
    m_answerer = std::make_unique<CMessageBoxAnswerer>();
}

void TestPanel::cleanup()
{
    m_answerer.reset();
    m_driver.reset();
}

void TestPanel::rowsAsBuilt_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("two variables") << "x*2+y" << QStringList{"x = ", "y = "};
    QTest::newRow("a longer name") << "width*2" << QStringList{"width = "};
    QTest::newRow("the constant e splits a name") << "speed" << QStringList{"sp = ", "d = "};
    QTest::newRow("distinct names in order of first appearance") << "b+a+b*a+c" << QStringList{"b = ", "a = ", "c = "};
    QTest::newRow("case counts") << "x1+X1+x1" << QStringList{"x1 = ", "X1 = "};
    QTest::newRow("markup stays text") << "b<i>" << QStringList{"b<i> = "};
}

void TestPanel::rowsAsBuilt()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, labels);
    m_driver->Paste(m_driver->Line(), expression);
    QCOMPARE(m_driver->LabelTexts(), labels);
    QCOMPARE(m_driver->ValueTexts(), QStringList(labels.size(), QStringLiteral("0")));
    QCOMPARE(m_driver->PanelChildren(), 2 * labels.size());
    QVERIFY(m_driver->Enabled(IdCompute));
    QCOMPARE(m_driver->PanelTitle(), QString());

    QWidget* client = m_driver->dialog->ClientArea();
    for (int row = 0; row < labels.size(); ++row) {
        QLabel* label = m_driver->Label(row);
        QLineEdit* box = m_driver->ValueBox(row);
        const QString name = QStringLiteral("dlgItem%1").arg(2000 + row);
        // Neighbouring rows overlap by one pixel; each box covers the last two pixels of its label.
        QCOMPARE(label->geometry(), QRect(321, 19 * row, 100, 20));
        QCOMPARE(box->geometry(), QRect(419, 19 * row, 80, 20));
        QCOMPARE(label->parentWidget(), client);
        QCOMPARE(box->parentWidget(), client);
        QCOMPARE(label->objectName(), name);
        QCOMPARE(box->objectName(), name);
        QVERIFY(label->isVisible());
        QVERIFY(box->isVisible());
        QVERIFY(label->alignment() & Qt::AlignRight);
        QVERIFY(box->hasFrame());
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->accessibleName(), labels.at(row));
        QCOMPARE(box->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(label->font(), QApplication::font());
        QCOMPARE(box->font(), QApplication::font());
    }
    // The dialog's own font is not the default font, or the comparison above would prove nothing.
    QVERIFY(client->font() != QApplication::font());

    // Tab never reaches a value box.
    m_driver->Line()->setFocus();
    for (int i = 0; i < 40; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr);
        QTest::keyClick(focus, Qt::Key_Tab);
        QVERIFY(!m_driver->dialog->ValueBoxes().Controls().empty());
        for (const QLineEdit* box : m_driver->dialog->ValueBoxes().Controls()) {
            QVERIFY(!box->hasFocus());
        }
    }
}

void TestPanel::compute_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("resultLabel");

    QTest::newRow("y empty") << QStringList{"1.5", ""} << QStringList{"变量 y 没有赋值，将以0代替"} << "3.0000000000"
                             << "1.5000000000*2+0.0000000000=";
    QTest::newRow("both empty: one message, for the first") << QStringList{"", ""}
                                                            << QStringList{"变量 x 没有赋值，将以0代替"}
                                                            << "0.0000000000" << "0.0000000000*2+0.0000000000=";
    QTest::newRow("abc counts as 0, without a message")
        << QStringList{"abc", "2"} << QStringList{} << "2.0000000000" << "0.0000000000*2+2.0000000000=";
    QTest::newRow("the leading number of a text") << QStringList{"3abc", "1e1"} << QStringList{} << "16.0000000000"
                                                  << "3.0000000000*2+10.0000000000=";
    QTest::newRow("negative, leading white space") << QStringList{"-4", " 7"} << QStringList{} << "-1.0000000000"
                                                   << "(-4.0000000000)*2+7.0000000000=";
}

void TestPanel::compute()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, messages);
    QFETCH(QString, result);
    QFETCH(QString, resultLabel);
    m_driver->Type("x*2+y");
    QCOMPARE(m_driver->Rows(), 2);
    for (int row = 0; row < values.size(); ++row) {
        m_driver->TypeValue(row, values.at(row));
        QCOMPARE(m_driver->ValueBox(row)->text(), values.at(row));
    }
    m_driver->Click(IdCompute);
    QCOMPARE(m_answerer->texts, messages);
    QCOMPARE(m_driver->Result(), result);
    QCOMPARE(m_driver->ResultLabel(), resultLabel);
    // Computing leaves the panel as it is.
    QCOMPARE(m_driver->ValueTexts(), values);
    QVERIFY(m_driver->Enabled(IdCompute));
}

void TestPanel::valueBoxNeverScrolls()
{
    m_driver->Type("x+1");
    QLineEdit* box = m_driver->ValueBox(0);
    m_driver->TypeValue(0, QStringLiteral("9"));
    // The first digit as it shows when nothing can have scrolled.
    const QImage firstDigit = box->grab().toImage().copy(0, 0, 11, box->height());
    m_driver->TypeValue(0, QString(40, QLatin1Char('9')));
    const QString typed = box->text();
    QVERIFY2(typed.size() > 6 && typed.size() < 40, qPrintable(typed));
    QCOMPARE(box->grab().toImage().copy(0, 0, 11, box->height()), firstDigit);
    QVERIFY(box->rect().contains(box->inputMethodQuery(Qt::ImCursorRectangle).toRect()));
    QTest::keyClick(box, Qt::Key_9);
    QCOMPARE(box->text(), typed);
    // A narrower character may still fit where a digit did not.
    QTest::keyClick(box, Qt::Key_Period);
    QVERIFY(box->text().size() <= typed.size() + 1);
    QCOMPARE(box->grab().toImage().copy(0, 0, 11, box->height()), firstDigit);

    // A paste that would not fit is refused whole; one that fits goes in.
    m_driver->TypeValue(0, "1");
    m_driver->Paste(box, QString(40, QLatin1Char('7')));
    QCOMPARE(box->text(), QStringLiteral("1"));
    m_driver->Paste(box, QStringLiteral("25"));
    QCOMPARE(box->text(), QStringLiteral("125"));
    m_driver->Click(IdCompute);
    QCOMPARE(m_driver->Result(), QStringLiteral("126.0000000000"));

    // A text set by the program is kept as it is.
    const QString wide = QString(40, QLatin1Char('1'));
    box->setText(wide);
    QCOMPARE(box->text(), wide);
}

void TestPanel::scrolling_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("upClicks");

    QTest::newRow("14 variables fit: 266 pixels") << 14 << false << 0;
    QTest::newRow("15 variables: 285 pixels, one click") << 15 << false << 1;
    QTest::newRow("20 variables: 380 pixels, three clicks") << 20 << false << 3;
    QTest::newRow("15 variables in the compact layout: four clicks") << 15 << true << 4;
}

void TestPanel::scrolling()
{
    QFETCH(int, count);
    QFETCH(bool, compact);
    QFETCH(int, upClicks);
    if (compact) {
        m_driver->Click(IdCompactMode);
    }
    m_driver->Paste(m_driver->Line(), Variables(count));
    QCOMPARE(m_driver->Rows(), count);
    QCOMPARE(m_driver->dialog->ValueBoxes().GetTotalHeight(), 19 * count);
    QCOMPARE(m_driver->Enabled(IdPanelUp), upClicks > 0);
    QVERIFY(!m_driver->Enabled(IdPanelDown));

    // The rows whose rectangles meet the client area of 542 x 266 pixels.
    const auto inView = [count](int top) {
        QList<int> rows;
        for (int row = 0; row < count; ++row) {
            if (QRect(419, top + 19 * row, 80, 20).intersects(QRect(0, 0, 542, 266))) {
                rows << row;
            }
        }
        return rows;
    };
    const auto rowsAt = [&](int top) {
        const QString wrong = RowsInViewAreRight(top);
        return wrong.isEmpty() && m_driver->RowsShown() == inView(top);
    };
    if (!compact) {
        QVERIFY(rowsAt(0));
    }
    for (int click = 1; click <= upClicks; ++click) {
        m_driver->Click(IdPanelUp);
        QCOMPARE(m_driver->dialog->PageOffset(), click);
        QVERIFY(compact || rowsAt(-40 * click));
        QVERIFY(m_driver->Enabled(IdPanelDown));
        QCOMPARE(m_driver->Enabled(IdPanelUp), click < upClicks);
    }
    for (int click = upClicks - 1; click >= 0; --click) {
        m_driver->Click(IdPanelDown);
        QCOMPARE(m_driver->dialog->PageOffset(), click);
        QVERIFY(compact || rowsAt(-40 * click));
        QVERIFY(m_driver->Enabled(IdPanelUp));
        QCOMPARE(m_driver->Enabled(IdPanelDown), click > 0);
    }
    QCOMPARE(m_driver->ValueTexts(), QStringList(count, QStringLiteral("0")));
}

void TestPanel::changeResetsScrolling()
{
    m_driver->Paste(m_driver->Line(), Variables(20));
    m_driver->TypeValue(0, "5");
    m_driver->Click(IdPanelUp);
    m_driver->Click(IdPanelUp);
    QCOMPARE(m_driver->dialog->PageOffset(), 2);
    m_driver->Type("0");
    QCOMPARE(m_driver->dialog->PageOffset(), 0);
    QCOMPARE(m_driver->Label(0)->geometry(), QRect(321, 0, 100, 20));
    QCOMPARE(m_driver->LabelTexts().at(19), QStringLiteral("v200 = "));
    QCOMPARE(m_driver->ValueBox(0)->text(), QStringLiteral("0"));
    QVERIFY(m_driver->Enabled(IdPanelUp));
    QVERIFY(!m_driver->Enabled(IdPanelDown));
    // The renamed row, scrolled into view, shows and is announced by its new name.
    for (int click = 0; click < 3; ++click) {
        m_driver->Click(IdPanelUp);
    }
    QVERIFY(m_driver->RowsShown().contains(19));
    QCOMPARE(m_driver->Label(19)->text(), QStringLiteral("v200 = "));
    QCOMPARE(m_driver->ValueBox(19)->accessibleName(), QStringLiteral("v200 = "));
}

// Each build starts afresh: rows of the earlier panel are gone and every value is back to 0.
void TestPanel::rebuiltPanel()
{
    m_driver->Type("a*b+c");
    m_driver->TypeValue(0, "4");
    m_driver->TypeValue(2, "6");
    QCOMPARE(m_driver->PanelChildren(), 6);
    m_driver->Erase();
    m_driver->Type("q-a");
    QCOMPARE(m_driver->LabelTexts(), (QStringList{"q = ", "a = "}));
    QCOMPARE(m_driver->ValueTexts(), (QStringList{"0", "0"}));
    QCOMPARE(m_driver->ValueBox(1)->accessibleName(), QStringLiteral("a = "));
    QCOMPARE(m_driver->PanelChildren(), 4);
    QCOMPARE(m_driver->Label(1)->geometry(), QRect(321, 19, 100, 20));
    m_driver->TypeValue(1, "2");
    m_driver->Click(IdCompute);
    QCOMPARE(m_driver->Result(), QStringLiteral("-2.0000000000"));
    QVERIFY(m_answerer->texts.isEmpty());
}

void TestPanel::expressionWithoutVariablesKeepsRows()
{
    m_driver->Type("x+1");
    CExpressionEdit* line = m_driver->Line();
    line->home(false);
    line->cursorForward(true, 1);
    QTest::keyClicks(line, "2");
    QCOMPARE(line->text(), QStringLiteral("2+1"));
    QCOMPARE(m_driver->Result(), QStringLiteral("3"));
    QCOMPARE(m_driver->LabelTexts(), QStringList{"x = "});
    QVERIFY(m_driver->Label(0)->isVisible());
    QVERIFY(!m_driver->Enabled(IdCompute));
    QCOMPARE(m_driver->PanelTitle(), QStringLiteral("变量赋值区"));
}

void TestPanel::clearVariables()
{
    m_driver->Paste(m_driver->Line(), Variables(15));
    m_driver->Click(IdPanelUp);
    const QString result = m_driver->Result();
    m_driver->Click(IdClearVariables);
    QCOMPARE(m_driver->Rows(), 0);
    QCOMPARE(m_driver->dialog->Labels().Controls().size(), std::size_t{0});
    QCOMPARE(m_driver->PanelChildren(), 0);
    QVERIFY(!m_driver->Enabled(IdCompute));
    // Scroll position, scroll buttons, title and result stay as they were.
    QCOMPARE(m_driver->dialog->PageOffset(), 1);
    QVERIFY(!m_driver->Enabled(IdPanelUp));
    QVERIFY(m_driver->Enabled(IdPanelDown));
    QCOMPARE(m_driver->PanelTitle(), QString());
    QCOMPARE(m_driver->Result(), result);
    m_driver->Erase();
    QCOMPARE(m_driver->PanelTitle(), QStringLiteral("变量赋值区"));
}

// Rows wholly outside the client area have no controls until scrolling or a larger layout brings
// them into view; then they show their names and values.
void TestPanel::longPanelShowsRowsInView()
{
    m_driver->Click(IdCompactMode);
    m_driver->Paste(m_driver->Line(), Variables(3000));
    QCOMPARE(m_driver->Rows(), 3000);
    QCOMPARE(m_driver->LabelTexts().last(), QStringLiteral("v3000 = "));
    const auto range = [](int first, int last) {
        QList<int> rows;
        for (int row = first; row <= last; ++row) {
            rows << row;
        }
        return rows;
    };
    // The compact layout ends left of the panel.
    QCOMPARE(m_driver->dialog->ClientArea()->size(), QSize(315, 135));
    QCOMPARE(m_driver->RowsShown(), QList<int>{});
    QCOMPARE(m_driver->PanelChildren(), 0);
    m_driver->Click(IdCompactMode);
    // 266 pixels: row 13 spans 247 to 266, row 14 begins below.
    QCOMPARE(m_driver->dialog->ClientArea()->size(), QSize(542, 266));
    QCOMPARE(m_driver->RowsShown(), range(0, 13));
    QCOMPARE(RowsInViewAreRight(0), QString());
    QCOMPARE(m_driver->PanelChildren(), 2 * 14);
    m_driver->Click(IdPanelUp);
    // 40 pixels up: row 1 ends at -2, row 16 begins at 264.
    QCOMPARE(m_driver->RowsShown(), range(2, 16));
    QCOMPARE(RowsInViewAreRight(-40), QString());
    QCOMPARE(m_driver->PanelChildren(), 2 * 15);
    m_driver->Click(IdPanelDown);
    QCOMPARE(m_driver->RowsShown(), range(0, 13));
    QCOMPARE(m_driver->PanelChildren(), 2 * 14);

    m_driver->TypeValue(5, "1");
    m_driver->Click(IdCompute);
    QCOMPARE(m_answerer->texts, QStringList{});
    QCOMPARE(m_driver->Result(), QStringLiteral("1.0000000000"));
}

void TestPanel::manyRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("typedRow");

    QTest::newRow("10 rows, all on screen") << 10 << 9;
    QTest::newRow("1,000 rows") << 1000 << 999;
    QTest::newRow("100,000 rows") << 100'000 << 9999;
}

// The rows on screen show their own names and values wherever the panel is scrolled to, the
// values typed in rows that left the screen are kept and used, and the client area never holds
// more controls than rows fit into it.
void TestPanel::manyRows()
{
    QFETCH(int, count);
    QFETCH(int, typedRow);
    m_driver->Paste(m_driver->Line(), Variables(count));
    QCOMPARE(m_driver->Rows(), count);
    QCOMPARE(m_driver->LabelTexts().last(), QStringLiteral("v%1 = ").arg(count));
    QCOMPARE(m_driver->Result(), QStringLiteral("0.0000000000"));
    QCOMPARE(m_driver->RowsShown().size(), std::min(count, 14));
    QCOMPARE(RowsInViewAreRight(0), QString());
    QCOMPARE(m_driver->Enabled(IdPanelUp), count > 14);

    m_driver->TypeValue(0, "7");
    const QString typed = typedRow == 9999 ? QStringLiteral("5") : QStringLiteral("2");
    // The buttons themselves scroll a thousand rows; beyond, their handlers take all but the last
    // clicks (each click paints the window at once, and 100,000 rows take 47,494 of them).
    const bool clickAll = count <= 1000;
    const auto up = [&] { clickAll ? m_driver->Click(IdPanelUp) : m_driver->dialog->OnPanelUp(); };
    const auto down = [&] { clickAll ? m_driver->Click(IdPanelDown) : m_driver->dialog->OnPanelDown(); };
    while (!m_driver->RowsShown().contains(typedRow)) {
        up();
    }
    if (m_driver->dialog->PageOffset() > 0) {
        m_driver->Click(IdPanelDown);
        m_driver->Click(IdPanelUp);
    }
    m_driver->TypeValue(typedRow, typed);
    QString wrong;
    while (m_driver->Enabled(IdPanelUp)) {
        up();
        // Spot checks on the way: every thousandth position.
        if (m_driver->dialog->PageOffset() % 1000 == 0 && wrong.isEmpty()) {
            wrong = RowsInViewAreRight(-40 * m_driver->dialog->PageOffset());
        }
    }
    if (m_driver->dialog->PageOffset() > 0) {
        m_driver->Click(IdPanelDown);
        m_driver->Click(IdPanelUp);
    }
    const int clicks = m_driver->dialog->PageOffset();
    QCOMPARE(wrong, QString());
    // At the end: the last row shows, and the client height plus 40 pixels a click reaches the
    // height of all rows.
    QVERIFY(m_driver->RowsShown().contains(count - 1));
    QCOMPARE(RowsInViewAreRight(-40 * clicks), QString());
    QCOMPARE(m_driver->Label(count - 1)->text(), QStringLiteral("v%1 = ").arg(count));
    QVERIFY(266 + 40 * clicks >= 19 * count);
    QVERIFY(clicks == 0 || 266 + 40 * (clicks - 1) < 19 * count);
    const auto& client = m_driver->dialog->ClientArea()->children();
    QVERIFY2(client.size() <= static_cast<qsizetype>(m_driver->dialog->TemplateControls().size()) + 2 * 16 + 4,
             qPrintable(QString::number(client.size())));

    while (m_driver->dialog->PageOffset() > 1) {
        down();
    }
    if (m_driver->Enabled(IdPanelDown)) {
        m_driver->Click(IdPanelDown);
    }
    QCOMPARE(m_driver->dialog->PageOffset(), 0);
    QVERIFY(!m_driver->Enabled(IdPanelDown));
    QCOMPARE(RowsInViewAreRight(0), QString());
    QCOMPARE(m_driver->ValueBox(0)->text(), QStringLiteral("7"));
    QCOMPARE(m_driver->ValueTexts().at(typedRow), typed);
    m_driver->Click(IdCompute);
    QCOMPARE(m_answerer->texts, QStringList{});
    QCOMPARE(m_driver->Result(), QStringLiteral("%1.0000000000").arg(7 + typed.toInt()));
}

// A key that leaves the names as they were shows, hides and creates no control: the rows on
// screen keep theirs, and only the values go back to 0.
void TestPanel::keyThatKeepsTheNamesRebuildsNothing()
{
    m_driver->Paste(m_driver->Line(), Variables(1000) + QStringLiteral("+1"));
    m_driver->TypeValue(3, "4");
    const std::vector<QLabel*> labels = m_driver->dialog->Labels().Controls();
    const std::vector<QLineEdit*> boxes = m_driver->dialog->ValueBoxes().Controls();
    CControlEvents events;
    m_driver->dialog->ClientArea()->installEventFilter(&events);
    for (QWidget* control : m_driver->dialog->ClientArea()->findChildren<QWidget*>()) {
        control->installEventFilter(&events);
    }
    m_driver->Type("2");
    QCOMPARE(m_driver->Result(), QStringLiteral("12.0000000000"));
    QCOMPARE(events.count, 0);
    QCOMPARE(m_driver->dialog->Labels().Controls(), labels);
    QCOMPARE(m_driver->dialog->ValueBoxes().Controls(), boxes);
    QCOMPARE(m_driver->ValueBox(3)->text(), QStringLiteral("0"));
    QCOMPARE(RowsInViewAreRight(0), QString());

    // A key that renames a row out of view changes nothing on screen either.
    m_driver->Erase();
    m_driver->Paste(m_driver->Line(), Variables(1000));
    const std::vector<QLabel*> before = m_driver->dialog->Labels().Controls();
    events.count = 0;
    m_driver->Type("1");
    QCOMPARE(m_driver->LabelTexts().last(), QStringLiteral("v10001 = "));
    QCOMPARE(events.count, 0);
    QCOMPARE(m_driver->dialog->Labels().Controls(), before);
}

void TestPanel::drawnAsAShortPanel_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("1,000 rows") << 1000;
    QTest::newRow("100,000 rows") << 100'000;
}

// A long panel draws what a panel of 20 rows draws, at the top and scrolled: its first rows, the
// group boxes and their controls, and nothing over them.
void TestPanel::drawnAsAShortPanel()
{
    QFETCH(int, count);
    m_driver->Paste(m_driver->Line(), Variables(20));
    const QImage top = RightPart();
    m_driver->Click(IdPanelUp);
    const QImage scrolled = RightPart();
    m_driver->Click(IdPanelDown);

    m_driver->Erase();
    m_driver->Paste(m_driver->Line(), Variables(count));
    QCOMPARE(RightPart(), top);
    m_driver->Click(IdPanelUp);
    QCOMPARE(RightPart(), scrolled);
    m_driver->Click(IdPanelDown);
    QCOMPARE(RightPart(), top);
}

// Each value box lies over its label, whose last two pixels it covers, and each row over the
// dialog's own controls, however the rows came by their controls: built, scrolled into view or
// brought into view by a larger layout.
void TestPanel::rowsLieOverWhatIsUnderThem()
{
    QWidget* client = m_driver->dialog->ClientArea();
    const auto rowsOnTop = [&] {
        const QImage shown = client->grab().toImage();
        for (const int row : m_driver->RowsShown()) {
            for (QWidget* control :
                 {static_cast<QWidget*>(m_driver->Label(row)), static_cast<QWidget*>(m_driver->ValueBox(row))}) {
                // Neighbouring rows share their first and last lines; the label's last two pixels
                // are the box's; the box's right edge is blended with what lies under it.
                const QRect own = control == m_driver->Label(row) ? QRect(0, 1, 98, 18) : QRect(0, 1, 79, 18);
                const QRect inClient = own.translated(control->pos()).intersected(client->rect());
                if (inClient.isEmpty()) {
                    continue;
                }
                const QImage drawn = control->grab().toImage().convertToFormat(shown.format());
                if (shown.copy(inClient) != drawn.copy(inClient.translated(-control->pos()))) {
                    return QStringLiteral("row %1: %2 is drawn over")
                        .arg(row)
                        .arg(QString::fromLatin1(control->metaObject()->className()));
                }
            }
        }
        return QString();
    };
    m_driver->Paste(m_driver->Line(), Variables(40));
    QCOMPARE(rowsOnTop(), QString());
    // One row more is on screen once the rows have moved up.
    m_driver->Click(IdPanelUp);
    QCOMPARE(rowsOnTop(), QString());
    m_driver->Click(IdPanelDown);

    m_driver->Erase();
    m_driver->Click(IdCompactMode);
    m_driver->Paste(m_driver->Line(), Variables(40));
    m_driver->Click(IdCompactMode);
    QCOMPARE(m_driver->RowsShown().size(), 14);
    QCOMPARE(rowsOnTop(), QString());
}

QString TestPanel::RowsInViewAreRight(int top) const
{
    const QRect client = m_driver->dialog->ClientArea()->rect();
    const QList<int> shown = m_driver->RowsShown();
    if (shown.isEmpty()) {
        return QStringLiteral("no row on screen");
    }
    for (const int row : shown) {
        const QLabel* label = m_driver->Label(row);
        const QLineEdit* box = m_driver->ValueBox(row);
        const QString id = QStringLiteral("dlgItem%1").arg(2000 + row);
        const QString name = QStringLiteral("v%1 = ").arg(row + 1);
        if (label->text() != name || box->accessibleName() != name ||
            box->text() != m_driver->dialog->ValueBoxes().Value(row) || label->objectName() != id ||
            box->objectName() != id || label->geometry() != QRect(321, top + 19 * row, 100, 20) ||
            box->geometry() != QRect(419, top + 19 * row, 80, 20) || !box->geometry().intersects(client)) {
            return QStringLiteral("row %1 shows %2%3 as %4 at %5,%6")
                .arg(row)
                .arg(label->text(), box->text(), box->objectName())
                .arg(box->x())
                .arg(box->y());
        }
    }
    return QString();
}

QImage TestPanel::RightPart() const
{
    QApplication::processEvents();
    QWidget* client = m_driver->dialog->ClientArea();
    return client->grab(QRect(315, 0, client->width() - 315, client->height())).toImage();
}

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
