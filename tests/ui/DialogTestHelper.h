// Opens the main dialog as the start-up shows it, for the window tests of the dialog itself,
// the start-up and the skins; and a few small helpers around it.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "CalcApp.h"
#include "CalcDlg.h"
#include "SkinKit.h"

// The dialog, shown and exposed, with or without a skin: call it after ChooseSkin to skin it.
inline std::unique_ptr<CCalcDlg> OpenDialog()
{
    auto dialog = std::make_unique<CCalcDlg>();
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get())) {
        qWarning("the dialog was not exposed");
    }
    return dialog;
}

// A point of the client area in dialog coordinates.
inline QPoint ClientPoint(const CCalcDlg& dialog, QPoint inClient)
{
    return dialog.ClientArea()->mapTo(&dialog, inClient);
}

// Writes Register.ini into `dir`; a null content writes no file.
inline void WriteSkinChoice(const QTemporaryDir& dir, const QByteArray& content)
{
    if (content.isNull()) {
        return;
    }
    QFile file(dir.filePath(QStringLiteral("Register.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Runs `inspect` on the next modal dialog that opens, from inside its event loop.
inline void WhenModalOpens(std::function<void(QWidget*)> inspect)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, inspect] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            inspect(modal);
        }
    });
    timer->start();
}

// Puts the start-up state back between tests: no kit, no skin, SkinIndex 0.
inline void ResetStartUp()
{
    SkinKitExit();
    SkinIndex = 0;
}
