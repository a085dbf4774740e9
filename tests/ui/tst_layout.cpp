// The full, narrow and compact layouts: window sizes by skin, what each size shows, the caption of
// "<<", and that a change of layout changes nothing else.
#include "CalcDlgDriver.h"

#include "CalcDlg.h"
#include "CalcDlgTemplate.h"
#include "SkinIndex.h"
#include "SkinKit.h"

namespace {

enum Layout { Full, Narrow, Compact };

struct Step {
    int clicked;
    Layout layout;
    const char* caption;
};

// Every transition of the layout table, and leaving the compact size for the full one when the
// window was narrow before it.
const Step Walk[] = {
    {IdExpandCollapse, Narrow, ">>"},  {IdExpandCollapse, Full, "<<"},    {IdCompactMode, Compact, "<<"},
    {IdCompactMode, Full, "<<"},   {IdExpandCollapse, Narrow, ">>"},  {IdCompactMode, Compact, "<<"},
    {IdCompactMode, Full, "<<"},
};

// What each layout must show, in dialog units: everything, the part left of the group boxes,
// and of that the part above the help box.
bool MustShow(const DialogControl& c, Layout layout)
{
    switch (layout) {
    case Full:
        return true;
    case Narrow:
        return c.x + c.w <= 210;
    case Compact:
        return c.x + c.w <= 210 && c.y + c.h <= 90;
    }
    return false;
}

}  // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void layouts_data();
    void layouts();
};

void TestLayout::cleanup()
{
    SkinKitExit();
    SkinIndex = 0;
}

void TestLayout::layouts_data()
{
    QTest::addColumn<int>("skinIndex");
    QTest::addColumn<QString>("skin");  // empty: no skin, the window manager's frame
    QTest::addColumn<QSize>("full");
    QTest::addColumn<QSize>("narrow");
    QTest::addColumn<QSize>("compact");

    QTest::newRow("0, XPLUS") << 0 << "XPLUS" << QSize(558, 294) << QSize(330, 294) << QSize(330, 168);
    QTest::newRow("1, XPLUS") << 1 << "XPLUS" << QSize(558, 294) << QSize(330, 294) << QSize(330, 168);
    QTest::newRow("2, DEVIOR") << 2 << "DEVIOR" << QSize(552, 306) << QSize(325, 306) << QSize(325, 170);
    QTest::newRow("3, TUSK") << 3 << "TUSK" << QSize(590, 307) << QSize(360, 307) << QSize(360, 170);
    QTest::newRow("4, KROMO") << 4 << "KROMO" << QSize(558, 324) << QSize(332, 324) << QSize(332, 192);
    QTest::newRow("5, XPLUS frame") << 5 << "XPLUS" << QSize(558, 300) << QSize(325, 300) << QSize(325, 168);
    QTest::newRow("9, KROMO frame") << 9 << "KROMO" << QSize(558, 300) << QSize(325, 300) << QSize(325, 168);

    // The plain frame is the window manager's: the client area gets the sizes.
    const QSize plainFull(542, 266);
    const QSize plainNarrow(315, 266);
    const QSize plainCompact(315, 135);
    for (const int index : {0, 1, 2, 3, 4, 9}) {
        QTest::addRow("%d, plain frame", index) << index << "" << plainFull << plainNarrow << plainCompact;
    }
}

void TestLayout::layouts()
{
    QFETCH(int, skinIndex);
    QFETCH(QString, skin);
    QFETCH(QSize, full);
    QFETCH(QSize, narrow);
    QFETCH(QSize, compact);

    SkinKitInit();
    if (!skin.isEmpty()) {
        QVERIFY(SkinKitLoadSkinFromResource(skin.toUtf8().constData(), "SKINMAGIC"));
        QVERIFY(SkinKitSetDialogSkin("Dialog"));
    }
    SkinIndex = skinIndex;
    CDialogDriver driver;
    QVERIFY(driver.exposed);
    CCalcDlg& dialog = *driver.dialog;
    QCOMPARE(SkinKitFrameMargins(&dialog).has_value(), !skin.isEmpty());
    const auto sizeShown = [&] { return skin.isEmpty() ? dialog.ClientArea()->size() : dialog.size(); };
    if (skinIndex <= 4) {
        QCOMPARE(sizeShown(), full);
    }

    // A panel, a value, a result and every switch moved from its start.
    driver.Type("x*2+1");
    driver.TypeValue(0, "3");
    driver.Click(IdCompute);
    driver.Click(IdStepErrors);
    driver.Click(IdAutoCalcOff);
    driver.Click(IdPrecision15);
    const auto state = [&] {
        return QStringList{driver.Line()->text(), driver.Result(), driver.ResultLabel(), driver.PanelTitle(),
                           driver.LabelTexts().join('|'), driver.ValueTexts().join('|'),
                           QString::number(driver.Checked(IdStepErrors)), QString::number(driver.Checked(IdAutoCalcOff)),
                           QString::number(driver.Checked(IdPrecision15)), QString::number(driver.Enabled(IdCompute)),
                           QString::number(PrecisionDigits)};
    };
    const QStringList before = state();
    QCOMPARE(before.at(1), QStringLiteral("7.0000000000"));
    const QPoint topLeft = dialog.pos();

    for (const Step& step : Walk) {
        const QByteArray where = QByteArray("to layout ") + QByteArray::number(step.layout);
        driver.Click(step.clicked);
        const QSize expected = step.layout == Full ? full : step.layout == Narrow ? narrow : compact;
        QVERIFY2(sizeShown() == expected, where);
        if (skin.isEmpty()) {
            QVERIFY2(dialog.size() == expected, where);
        }
        QCOMPARE(dialog.pos(), topLeft);
        QCOMPARE(driver.Item<QAbstractButton>(IdExpandCollapse)->text(), QString::fromLatin1(step.caption));
        QCOMPARE(driver.Checked(IdCompactMode), step.layout == Compact);
        QCOMPARE(state(), before);

        // The last row's sizes are made for the plain frame of an unrecognised skin choice; a
        // skin's frame around them only has to give the sizes.
        if (skinIndex > 4 && !skin.isEmpty()) {
            continue;
        }
        const QRect client = dialog.ClientArea()->rect();
        for (std::size_t i = 0; i < MainDialogTemplate.size(); ++i) {
            const QRect placed = dialog.TemplateControls().at(i)->geometry();
            const bool shown = MustShow(MainDialogTemplate[i], step.layout);
            QVERIFY2(client.contains(placed) == shown, where + " control " + QByteArray::number(i));
            // With the plain frame what is not shown is cut off entirely.
            if (!shown && skin.isEmpty()) {
                QVERIFY2(!client.intersects(placed), where + " control " + QByteArray::number(i));
            }
        }
    }
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
