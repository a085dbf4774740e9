/*
 * Keeps one shared state for the kit and puts a skin on top-level dialogs as they are polished.
 * SkinKitInit has to come first, because loading a skin and choosing the dialog skin both return
 * false before it. Once a skin is loaded and the dialog skin is "Dialog", the watcher installed on
 * the application passes dialogs to AttachSkin, which restyles them and adds a CSkinFrame.
 * SkinKitExit deletes the frames, removes the watcher and clears the state, after which
 * SkinKitInit can start again.
 */
#include "SkinKit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QWindow>
#include <memory>
#include <vector>

#include "SkinKitData.h"
#include "SkinKitFrame.h"

// The skins are resources of this static library: registered before the first one is read.
static void InitialiseSkinResources()
{
    // Q_INIT_RESOURCE declares a function of the global namespace, so this wrapper has to stay
    // outside the anonymous namespace below.
    Q_INIT_RESOURCE(skins);
}

namespace {

// The bytes of skin resource `name` of `type` (":/<type>/<NAME>"); empty when there is none.
QByteArray LoadSkinResource(const QString& type, const QString& name)
{
    static const bool registered = (InitialiseSkinResources(), true);
    (void)registered;
    // Only the name is upper-cased, the type is used as given: "SKINMAGIC" and "blue" open
    // ":/SKINMAGIC/BLUE".
    QFile file(QStringLiteral(":/%1/%2").arg(type, name.toUpper()));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Watches the application's events for dialogs about to be shown for the first time.
class CSkinWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct KitState {
    std::unique_ptr<CSkinWatcher> watcher;
    std::shared_ptr<const SkinData> skin;
    SkinKitRecord record;
    // Guarded pointers, since a frame is a child of its dialog and dies with it; such entries turn
    // null and SkinKitExit skips them.
    std::vector<QPointer<CSkinFrame>> frames;
};

KitState& Kit()
{
    static KitState state;
    return state;
}

void AttachSkin(QDialog* dialog)
{
    KitState& kit = Kit();
    // A dialog can be polished more than once; a second frame would add its margins again.
    if (dialog->findChild<CSkinFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    const Qt::WindowFlags flags = dialog->windowFlags() | Qt::FramelessWindowHint;
    // The native window exists already at this point: change its flags without recreating it.
    dialog->overrideWindowFlags(flags);
    if (QWindow* handle = dialog->windowHandle()) {
        handle->setFlags(flags);
    }
    dialog->setPalette(kit.skin->palette);
    dialog->setStyleSheet(kit.skin->styleSheet);
    auto* client = dialog->findChild<QWidget*>(SkinKitClientAreaName, Qt::FindDirectChildrenOnly);
    // Taken before the frame exists, because the CSkinFrame constructor already shrinks the client
    // area to fit inside the unskinned size.
    const QSize clientSize = client ? client->size() : QSize();
    auto* frame = new CSkinFrame(dialog, kit.skin);
    frame->show();
    kit.frames.emplace_back(frame);
    if (client) {
        // The dialog grows so that the client area keeps its size: 300x200 with margins of 4 left,
        // 28 top, 4 right and 4 bottom gives 308x232.
        const QSize outer = clientSize.grownBy(frame->Margins());
        if (dialog->minimumSize() == dialog->maximumSize()) {
            // A fixed-size dialog would clamp a plain resize to its old limits, so the limits move
            // too.
            dialog->setFixedSize(outer);
        } else {
            dialog->resize(outer);
        }
        SkinKitPlaceClient(dialog, client);
    }
}

bool CSkinWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        KitState& kit = Kit();
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && kit.skin && kit.record.dialogSkin == "Dialog") {
            AttachSkin(dialog);
        }
    }
    // The event is only observed; returning true would keep the dialog from receiving its own
    // Polish event.
    return false;
}

}  // namespace

bool SkinKitInit()
{
    KitState& kit = Kit();
    if (kit.record.initialised) {
        return true;
    }
    if (!qApp) {
        return false;
    }
    kit.watcher = std::make_unique<CSkinWatcher>();
    qApp->installEventFilter(kit.watcher.get());
    kit.record = SkinKitRecord{};
    kit.record.initialised = true;
    return true;
}

bool SkinKitLoadSkinFromResource(const char* name, const char* type)
{
    KitState& kit = Kit();
    if (!kit.record.initialised || !name || !type) {
        return false;
    }
    // The new skin is read and parsed in full before the state is touched, so a failure leaves the
    // current one in use.
    const QByteArray data = LoadSkinResource(QString::fromUtf8(type), QString::fromUtf8(name));
    auto skin = ParseSkinData(data);
    if (!skin) {
        return false;
    }
    // A new object replaces the pointer, and frames already attached keep sharing the skin they
    // were built with.
    kit.skin = std::make_shared<const SkinData>(std::move(*skin));
    kit.record.loadedSkin = name;
    return true;
}

bool SkinKitSetDialogSkin(const char* skinObjectName)
{
    KitState& kit = Kit();
    if (!kit.record.initialised || !skinObjectName) {
        return false;
    }
    // Any name is stored and reported as success, but only "Dialog" makes the watcher attach
    // frames.
    kit.record.dialogSkin = skinObjectName;
    // Dialogs that exist already but have no native window yet (the main dialog before it is
    // run) get their frameless flag now, before the platform makes their window.
    if (kit.skin && kit.record.dialogSkin == "Dialog") {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(widget) && !widget->testAttribute(Qt::WA_WState_Created)) {
                widget->setWindowFlags(widget->windowFlags() | Qt::FramelessWindowHint);
            }
        }
    }
    return true;
}

void SkinKitExit()
{
    KitState& kit = Kit();
    for (const QPointer<CSkinFrame>& frame : kit.frames) {
        if (frame) {
            // The window is fetched first because the frame is gone after the delete, whose
            // destructor restores the layout margins and clears the mask.
            QWidget* window = frame->window();
            delete frame.data();
            window->setStyleSheet(QString());
            window->setPalette(QPalette());
        }
    }
    kit.frames.clear();
    if (kit.watcher && qApp) {
        qApp->removeEventFilter(kit.watcher.get());
    }
    kit.watcher.reset();
    kit.skin.reset();
    kit.record = SkinKitRecord{};
}

SkinKitRecord SkinKitState()
{
    return Kit().record;
}

std::optional<QMargins> SkinKitFrameMargins(const QWidget* window)
{
    if (!window) {
        return std::nullopt;
    }
    if (auto* frame = window->findChild<CSkinFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
        return frame->Margins();
    }
    return std::nullopt;
}

QSize SkinKitOuterSize(const QWidget* window, QSize clientSize)
{
    // Without a frame the margins count as zero, so the outer size equals the client size.
    return clientSize.grownBy(SkinKitFrameMargins(window).value_or(QMargins()));
}

void SkinKitPlaceClient(QWidget* window, QWidget* client)
{
    if (!window || !client) {
        return;
    }
    const QMargins margins = SkinKitFrameMargins(window).value_or(QMargins());
    client->setGeometry(window->rect().marginsRemoved(margins));
}
