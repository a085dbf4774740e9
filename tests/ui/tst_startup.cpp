// The start-up: the skin choice file and its table, the skins' frames and the sizes they give
// the dialog, and the whole InitInstance run from a working directory.
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QWindow>

#include "AboutDlg.h"
#include "DialogTestHelper.h"
#include "GroupBoxStyle.h"
#include "Resources.h"

// QtTest runs the private slots in the order they are declared, and that order is what puts the
// thread test first. The tests on a chosen skin share one sequence: write the choice file into a
// temporary directory, SkinKitInit, ChooseSkin on that directory, then OpenDialog. The dialog
// comes last because its frame margins and size depend on the skin chosen before it. SkinIndex and
// the skin kit's record outlive a single test, so both are reset around each one.
class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    // The reset runs on both sides of each test function and each data row. QtTest calls cleanup()
    // even when a failed QCOMPARE or QVERIFY has returned early, so a loaded skin does not leak
    // into the next row.
    void init() { ResetStartUp(); }
    void cleanup() { ResetStartUp(); }

    // First: it needs a thread pool that has started no thread yet.
    void groupFramesStartNoThreadAndDrawAsTheStyle();
    void skinChoiceTable_data();
    void skinChoiceTable();
    void outerSizeOfEachSkin_data();
    void outerSizeOfEachSkin();
    void skinsLookDistinct();
    void clientAreaFollowsResize_data();
    void clientAreaFollowsResize();
    void dialogSkinWithoutSkinKeepsPlainFrame();
    void aboutBoxIsSkinnedToo();
    void captionCloseButtonEndsTheDialog();
    void captionOpensSystemMenu();
    void initInstanceReadsTheWorkingDirectory();
    void missingSkinResourceIsIgnored();
    void groupFramePictureIsPreloadedWhereTheStyleLooks();
    void windowIconAnswersAsAnIconOfAllItsPictures();
};

namespace {

// Linux lists one directory per thread of the process under /proc/self/task, so counting the
// entries counts the threads. Where that path does not exist the result is 0 each time, and the
// caller then ends in its QSKIP.
int ThreadsOfThisProcess()
{
    int count = 0;
    for (QDirIterator it(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext(); it.next()) {
        ++count;
    }
    return count;
}

}  // namespace

// A tall frame drawn by the application's style starts Qt's pool threads; drawn in bands it
// starts none, and every pixel is the one the style draws in one go (frames with and without a
// title, shorter and taller than a band, and as tall as the dialogs' own).
void StartUpTest::groupFramesStartNoThreadAndDrawAsTheStyle()
{
    // Keeps each banded picture until the second loop, so that no frame is drawn by the plain
    // style before the threads have been counted.
    struct Frame {
        QString title;
        int height;
        QImage drawnInBands;
    };
    QList<Frame> frames;
    // QWidget::setStyle does not take ownership. The style is declared outside the loops so that
    // it outlives each box that uses it.
    CGroupBoxStyle banded;
    const int before = ThreadsOfThisProcess();
    for (const QString& title : {QString(), QStringLiteral("变量赋值区")}) {
        for (const int height : {40, 64, 65, 117, 120, 300, 700}) {
            QGroupBox box(title);
            box.setStyle(&banded);
            box.resize(219, height);
            frames.append({title, height, box.grab().toImage()});
        }
    }
    // This comparison has to stand between the two loops: the plain frames below may start pool
    // threads, and those would be counted against the banded ones.
    QCOMPARE(ThreadsOfThisProcess(), before);
    for (const Frame& frame : frames) {
        QGroupBox plain(frame.title);
        plain.resize(219, frame.height);
        QVERIFY2(plain.grab().toImage() == frame.drawnInBands, qPrintable(frame.title + QString::number(frame.height)));
    }
    // The plain frames did start threads, so the count above could have seen them.
    if (ThreadsOfThisProcess() == before) {
        // Reached only after the pixel comparisons have passed. An unchanged count means that the
        // plain drawing started no thread either, so the equality checked earlier proves nothing
        // about the bands, and the test reports a skip instead of a pass.
        QSKIP("this style draws its frames without the thread pool");
    }
}

void StartUpTest::skinChoiceTable_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("skinIndex");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<bool>("dialogSkin");

    // Builds a file with CRLF line ends, while the rows that spell out their file use a bare LF,
    // so the table covers both.
    const auto choice = [](const QByteArray& value) { return "[SKINSELECT]\r\nAddinSKIN=" + value + "\r\n"; };
    // A null QByteArray stands for no file at all, unlike the non-null empty array of the last
    // row. The expected results differ: without a file nothing is loaded and no dialog skin is
    // set, while an empty file counts as choice 0 and loads XPLUS.
    QTest::newRow("no file") << QByteArray() << 0 << "" << false;
    QTest::newRow("no section") << QByteArray("[OTHER]\nAddinSKIN=3\n") << 0 << "XPLUS" << true;
    QTest::newRow("no key") << QByteArray("[SKINSELECT]\nSkin=3\n") << 0 << "XPLUS" << true;
    QTest::newRow("0") << choice("0") << 0 << "XPLUS" << true;
    QTest::newRow("1") << choice("1") << 1 << "XPLUS" << true;
    QTest::newRow("2") << choice("2") << 2 << "DEVIOR" << true;
    QTest::newRow("3") << choice("3") << 3 << "TUSK" << true;
    QTest::newRow("4") << choice("4") << 4 << "KROMO" << true;
    // Values that match no skin all give index 9 and load nothing, but they differ in the dialog
    // skin. As text, "12" lies between "1" and "4", and "3x" between "3" and "4", and there the
    // dialog skin is still set. An empty value, "5" and the long run of fours lie outside the
    // range "0" to "4", and there it is not.
    QTest::newRow("12 sorts between") << choice("12") << 9 << "" << true;
    QTest::newRow("3x sorts between") << choice("3x") << 9 << "" << true;
    QTest::newRow("empty") << choice("") << 9 << "" << false;
    QTest::newRow("5") << choice("5") << 9 << "" << false;
    QTest::newRow("25 bytes") << choice("4444444444444444444444444") << 9 << "" << false;
    QTest::newRow("quoted 2") << choice("\"2\"") << 2 << "DEVIOR" << true;
    QTest::newRow("lower-case names") << QByteArray("[skinselect]\naddinskin = 4\n") << 4 << "KROMO" << true;
    QTest::newRow("empty file") << QByteArray("") << 0 << "XPLUS" << true;
}

void StartUpTest::skinChoiceTable()
{
    QFETCH(QByteArray, file);
    QFETCH(int, skinIndex);
    QFETCH(QString, loaded);
    QFETCH(bool, dialogSkin);

    QTemporaryDir dir;
    WriteSkinChoice(dir, file);
    SkinKitInit();
    ChooseSkin(dir.path().toStdString());
    QCOMPARE(SkinIndex, skinIndex);
    const SkinKitRecord record = SkinKitState();
    QCOMPARE(QString::fromStdString(record.loadedSkin), loaded);
    QCOMPARE(record.dialogSkin == "Dialog", dialogSkin);

    const auto dialog = OpenDialog();
    // Margins depend on a loaded skin, not on the dialog skin: for "12" the dialog skin is set,
    // yet the dialog has no skin frame.
    QCOMPARE(SkinKitFrameMargins(dialog.get()).has_value(), !loaded.isEmpty());
}

void StartUpTest::outerSizeOfEachSkin_data()
{
    // The outer size is the 542 x 266 client area plus the margins, given as left, top, right,
    // bottom. For TUSK that is 542 + 24 + 24 = 590 wide and 266 + 31 + 10 = 307 high.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("outer");
    QTest::newRow("XPLUS by 0") << QByteArray("0") << QMargins(8, 24, 8, 4) << QSize(558, 294);
    QTest::newRow("XPLUS by 1") << QByteArray("1") << QMargins(8, 24, 8, 4) << QSize(558, 294);
    QTest::newRow("DEVIOR") << QByteArray("2") << QMargins(5, 30, 5, 10) << QSize(552, 306);
    QTest::newRow("TUSK") << QByteArray("3") << QMargins(24, 31, 24, 10) << QSize(590, 307);
    QTest::newRow("KROMO") << QByteArray("4") << QMargins(8, 40, 8, 18) << QSize(558, 324);
}

void StartUpTest::outerSizeOfEachSkin()
{
    QFETCH(QByteArray, value);
    QFETCH(QMargins, frame);
    QFETCH(QSize, outer);

    QTemporaryDir dir;
    WriteSkinChoice(dir, "[SKINSELECT]\nAddinSKIN=" + value + "\n");
    SkinKitInit();
    ChooseSkin(dir.path().toStdString());
    const auto dialog = OpenDialog();
    QCOMPARE(SkinKitFrameMargins(dialog.get()), std::optional<QMargins>(frame));
    QCOMPARE(dialog->windowHandle()->frameGeometry().size(), outer);
    QCOMPARE(dialog->ClientArea()->geometry(), QRect(QPoint(frame.left(), frame.top()), QSize(542, 266)));
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
}

// Each skin draws its own caption bar and face; a skin whose colours failed to read would not.
void StartUpTest::skinsLookDistinct()
{
    QSet<QRgb> captions;
    QSet<QRgb> faces;
    for (const QByteArray value : {"0", "2", "3", "4"}) {
        QTemporaryDir dir;
        WriteSkinChoice(dir, "[SKINSELECT]\nAddinSKIN=" + value + "\n");
        SkinKitInit();
        ChooseSkin(dir.path().toStdString());
        const auto dialog = OpenDialog();
        const QImage image = dialog->grab().toImage();
        // Dereferencing the optional needs a skin to be loaded, which holds for the four values in
        // this loop.
        const QMargins m = *SkinKitFrameMargins(dialog.get());
        // One pixel is taken from the caption, half way across and a third of the way down the top
        // margin; for XPLUS that is x = 558 / 2 = 279, y = 24 / 3 = 8. The face pixel lies in
        // client row 262 of 266, near the bottom edge. Moving controls or margins can put either
        // point on something else.
        const QRgb caption = image.pixel(image.width() / 2, m.top() / 3);
        const QRgb face = image.pixel(m.left() + 150, m.top() + 262);
        QVERIFY(caption != face);
        captions.insert(caption);
        faces.insert(face);
        // init() and cleanup() do not run between passes of this loop, so the state is reset by
        // hand before the next skin. The dialog is still alive here and is destroyed only at the
        // end of the pass.
        ResetStartUp();
    }
    QCOMPARE(captions.size(), 4);
    QCOMPARE(faces.size(), 4);
}

void StartUpTest::clientAreaFollowsResize_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QSize>("outer");
    QTest::newRow("XPLUS narrow") << QByteArray("0") << QSize(330, 294);
    QTest::newRow("DEVIOR compact") << QByteArray("2") << QSize(325, 170);
    QTest::newRow("KROMO compact") << QByteArray("4") << QSize(332, 192);
    QTest::newRow("plain narrow") << QByteArray() << QSize(330, 294);
}

void StartUpTest::clientAreaFollowsResize()
{
    QFETCH(QByteArray, value);
    QFETCH(QSize, outer);

    QTemporaryDir dir;
    // The null value of the plain row writes no file, so no skin is loaded and the client area
    // must fill the whole dialog.
    if (!value.isNull()) {
        WriteSkinChoice(dir, "[SKINSELECT]\nAddinSKIN=" + value + "\n");
    }
    SkinKitInit();
    ChooseSkin(dir.path().toStdString());
    const auto dialog = OpenDialog();
    const QPoint corner = dialog->pos();
    dialog->setFixedSize(outer);
    // The new size may arrive only after events from the window system, so the test waits for it
    // before it reads the geometry. For DEVIOR at 325 x 170 the client area then measures 325 - 5
    // - 5 = 315 by 170 - 30 - 10 = 130.
    QTRY_COMPARE(dialog->size(), outer);
    const QMargins m = SkinKitFrameMargins(dialog.get()).value_or(QMargins());
    QCOMPARE(dialog->ClientArea()->geometry(),
             QRect(m.left(), m.top(), outer.width() - m.left() - m.right(), outer.height() - m.top() - m.bottom()));
    QCOMPARE(dialog->pos(), corner);
    auto* frame = dialog->findChild<QWidget*>(QStringLiteral("SkinFrame"));
    if (frame) {
        QCOMPARE(frame->geometry(), QRect(QPoint(), outer));
    }
}

void StartUpTest::dialogSkinWithoutSkinKeepsPlainFrame()
{
    QTemporaryDir dir;
    WriteSkinChoice(dir, "[SKINSELECT]\nAddinSKIN=12\n");
    SkinKitInit();
    ChooseSkin(dir.path().toStdString());
    const auto dialog = OpenDialog();
    QVERIFY(!SkinKitFrameMargins(dialog.get()));
    QCOMPARE(dialog->size(), QSize(542, 266));
    QVERIFY(!dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
}

void StartUpTest::aboutBoxIsSkinnedToo()
{
    QTemporaryDir dir;
    WriteSkinChoice(dir, "[SKINSELECT]\nAddinSKIN=3\n");
    SkinKitInit();
    ChooseSkin(dir.path().toStdString());
    const auto dialog = OpenDialog();
    bool inspected = false;
    // The callback has to be registered before OnSysCommand, which returns only once the box has
    // closed. A failed check inside the lambda returns from the lambda alone, so the flag is set
    // after the checks and tested outside.
    WhenModalOpens([&](QWidget* modal) {
        auto* about = qobject_cast<CAboutDlg*>(modal);
        QVERIFY(about);
        QCOMPARE(SkinKitFrameMargins(about), std::optional<QMargins>(QMargins(24, 31, 24, 10)));
        QCOMPARE(about->size(), QSize(224 + 48, 83 + 41));
        QCOMPARE(about->ClientArea()->geometry(), QRect(24, 31, 224, 83));
        inspected = true;
        about->accept();
    });
    dialog->OnSysCommand(16);
    QVERIFY(inspected);
}

void StartUpTest::captionCloseButtonEndsTheDialog()
{
    QTemporaryDir dir;
    WriteSkinChoice(dir, "[SKINSELECT]\nAddinSKIN=0\n");
    SkinKitInit();
    ChooseSkin(dir.path().toStdString());
    const auto dialog = OpenDialog();
    auto* frame = dialog->findChild<QWidget*>(QStringLiteral("SkinFrame"));
    QVERIFY(frame);
    // XPLUS puts the close button at the right end of its 24-pixel caption.
    const QPoint close(dialog->width() - 8 - 2 - 19 / 2 - 1, 12);
    // The click goes to the frame widget, whose origin is the dialog's corner. With the 558-pixel
    // XPLUS dialog, x is 558 - 8 - 2 - 9 - 1 = 538, as 19 / 2 is an integer division.
    QTest::mouseClick(frame, Qt::LeftButton, {}, close);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void StartUpTest::captionOpensSystemMenu()
{
    QTemporaryDir dir;
    WriteSkinChoice(dir, "[SKINSELECT]\nAddinSKIN=4\n");
    SkinKitInit();
    ChooseSkin(dir.path().toStdString());
    const auto dialog = OpenDialog();
    auto* frame = dialog->findChild<QWidget*>(QStringLiteral("SkinFrame"));
    QTest::mouseClick(frame, Qt::RightButton, {}, QPoint(200, 20));
    QTRY_VERIFY(dialog->SystemMenu()->isVisible());
    // The menu is hidden again so that the next wait can succeed only if the left click opens it
    // anew.
    dialog->SystemMenu()->hide();
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(12, 20));  // the caption icon
    QTRY_VERIFY(dialog->SystemMenu()->isVisible());
    dialog->SystemMenu()->hide();
    // A double click on the caption is not one on the background.
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(200, 20));
    QVERIFY(dialog->isVisible());
}

// The file beside the test program does not count, only the one in the working directory.
void StartUpTest::initInstanceReadsTheWorkingDirectory()
{
    QTemporaryDir dir;
    WriteSkinChoice(dir, "[SKINSELECT]\nAddinSKIN=2\n");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QSize shownSize;
    bool skinned = false;
    // InitInstance runs the dialog to its end, so size and skin are recorded while it is open, and
    // Escape then lets the call return.
    WhenModalOpens([&](QWidget* modal) {
        shownSize = modal->windowHandle()->frameGeometry().size();
        skinned = SkinKitFrameMargins(modal).has_value();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    CCalcApp app;
    QCOMPARE(app.InitInstance(), false);
    // The old directory is restored before the temporary one is removed at the end of the test.
    QDir::setCurrent(before);
    QCOMPARE(SkinIndex, 2);
    QCOMPARE(SkinKitState().loadedSkin, std::string("DEVIOR"));
    QVERIFY(skinned);
    QCOMPARE(shownSize, QSize(552, 306));
    // ExitInstance clears the loaded skin's name, so the checks of the chosen skin come before
    // this call.
    QCOMPARE(app.ExitInstance(), 0);
    QVERIFY(!SkinKitState().initialised);
    QVERIFY(SkinKitState().loadedSkin.empty());
}

void StartUpTest::missingSkinResourceIsIgnored()
{
    SkinKitInit();
    QVERIFY(!SkinKitLoadSkinFromResource("NOSUCH", "SKINMAGIC"));
    // Name and type must both match: XPLUS exists as a SKINMAGIC resource but not as a BITMAP.
    QVERIFY(!SkinKitLoadSkinFromResource("XPLUS", "BITMAP"));
    QVERIFY(SkinKitState().loadedSkin.empty());
    QVERIFY(SkinKitLoadSkinFromResource("TUSK", "SKINMAGIC"));
    // A failed load leaves the skin loaded before it in place.
    QVERIFY(!SkinKitLoadSkinFromResource("NOSUCH", "SKINMAGIC"));
    QCOMPARE(SkinKitState().loadedSkin, std::string("TUSK"));
}

// The style must find the preloaded picture under its own key (else it loads the picture again,
// plugins and all), and the frames drawn from it must be the pixels the style draws by itself.
void StartUpTest::groupFramePictureIsPreloadedWhereTheStyleLooks()
{
    QGroupBox box(QStringLiteral("变量赋值区"));
    box.resize(120, 60);
    // The cache is emptied so that the entry found below was put there by this drawing. It serves
    // as the reference for both the key and the pixels.
    QPixmapCache::clear();
    const QImage drawnByStyle = box.grab().toImage();
    QPixmap loadedByQt;
    QVERIFY(QPixmapCache::find(PixmapFileCacheKey(FusionGroupBoxPicture), &loadedByQt));

    QPixmapCache::clear();
    PreloadStylePictures();
    QPixmap preloaded;
    QVERIFY(QPixmapCache::find(PixmapFileCacheKey(FusionGroupBoxPicture), &preloaded));
    // QPixmap looks a file up in the cache before loading it. An equal cacheKey() shows that it
    // took the preloaded picture and did not read a second copy.
    QCOMPARE(QPixmap(FusionGroupBoxPicture).cacheKey(), preloaded.cacheKey());
    QCOMPARE(preloaded.toImage(), loadedByQt.toImage());
    QCOMPARE(box.grab().toImage(), drawnByStyle);
}

// The window icon reads its larger pictures only when asked for them; every answer, before and
// after, must be the one of an icon made of all its pictures at once (but the list of sizes of
// the window's first icon).
void StartUpTest::windowIconAnswersAsAnIconOfAllItsPictures()
{
    QIcon allAtOnce(QPixmap(QStringLiteral(":/ICON/%1").arg(IdiSmallIcon), "png"));
    const QDir sizes(QStringLiteral(":/ICONSIZES/%1").arg(IdiSmallIcon));
    for (const QString& name : sizes.entryList(QDir::Files)) {
        allAtOnce.addPixmap(QPixmap(sizes.filePath(name), "png"));
    }
    // Guards the reference icon: if the directory of sizes were missing, entryList would be empty
    // and the comparisons below would run against the small picture alone.
    QCOMPARE(allAtOnce.availableSizes().size(), 7);

    const QIcon icon = LoadResourceIcon(IdiSmallIcon);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), allAtOnce.availableSizes());
    // The window's first icon lists its small size alone, and paints as the whole icon.
    const QIcon firstListed = LoadResourceIcon(IdiSmallIcon, IconSizes::FirstSizeListed);
    QCOMPARE(firstListed.availableSizes(), QList<QSize>{QSize(16, 16)});
    // Painting on a transparent image makes the comparison cover alpha as well as colour.
    const auto painted = [](const QIcon& from, int side, QIcon::Mode mode) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        from.paint(&painter, image.rect(), Qt::AlignCenter, mode);
        return image;
    };
    // The small picture first, as the caption draws it, then sizes that only larger ones match.
    for (const int side : {16, 20, 24, 40, 64, 100, 256, 300}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QByteArray row = QByteArray::number(side) + (mode == QIcon::Normal ? " normal" : " disabled");
            QVERIFY2(painted(icon, side, mode) == painted(allAtOnce, side, mode), row);
            QVERIFY2(painted(firstListed, side, mode) == painted(allAtOnce, side, mode), row);
            QCOMPARE(icon.actualSize(QSize(side, side), mode), allAtOnce.actualSize(QSize(side, side), mode));
            QVERIFY2(icon.pixmap(side, mode).toImage() == allAtOnce.pixmap(side, mode).toImage(), row);
        }
    }
    // Asked again after the painting, since reading the larger pictures must not change the list
    // of sizes.
    QCOMPARE(icon.availableSizes(), allAtOnce.availableSizes());
    QCOMPARE(icon.availableSizes(QIcon::Disabled), allAtOnce.availableSizes(QIcon::Disabled));
}

QTEST_MAIN(StartUpTest)
#include "tst_startup.moc"
