#include "CalcDlg.h"
#include "ControlIds.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QWindow>
#include <limits>

#include "AboutDlg.h"
#include "BitmapButton.h"
#include "CalcDlgTemplate.h"
#include "ControlText.h"
#include "DialogFont.h"
#include "ElidingLabel.h"
#include "ExpressionEdit.h"
#include "GroupBoxStyle.h"
#include "Resources.h"
#include "SkinKit.h"

std::int32_t PrecisionDigits = DefaultPrecision;

namespace {

// The system menu's command ids; OnSysCommand ignores their lowest four bits.
constexpr int ScMove = 0xF010;
constexpr int ScMinimize = 0xF020;
constexpr int ScClose = 0xF060;
constexpr int ScRestore = 0xF120;
constexpr int IdmAboutBox = 16;

QString ItemName(int id)
{
    return QStringLiteral("dlgItem%1").arg(id);
}

// Check boxes with a 13-pixel box and a gap of half a digit before the caption, so that each
// caption fits the width the dialog template gives its check box.
class CCheckBoxStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
            return 13;
        case PM_CheckBoxLabelSpacing:
            return widget ? widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2
                          : QProxyStyle::pixelMetric(metric, option, widget);
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
};

// One style of a kind for the controls of a dialog, owned by their parent. The styles have no
// meta-object of their own (a cast knows each only as a QProxyStyle), so each is found by its name.
template <typename Style>
Style* SharedStyle(QWidget* parent, const QString& name)
{
    if (auto* style = parent->findChild<Style*>(name, Qt::FindDirectChildrenOnly)) {
        return style;
    }
    auto* style = new Style;
    style->setObjectName(name);
    style->setParent(parent);
    return style;
}

// Captions, frames and group boxes let the mouse through to the dialog, so that a click on them
// counts as a click on the background (a drag moves the window, a double click closes it).
QWidget* CreateControl(const DialogControl& c, QWidget* parent)
{
    const QString text = QCoreApplication::translate("CCalcDlg", c.text);
    QWidget* widget = nullptr;
    switch (c.kind) {
    case ControlKind::Static:
    case ControlKind::RightStatic: {
        // The result label shows the expression with its values put in, which may be megabytes.
        auto* label = c.id == IdResultLabel ? new CElidingLabel(text, parent) : new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment((c.kind == ControlKind::RightStatic ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = label;
        break;
    }
    case ControlKind::BlackFrame: {
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(palette);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = frame;
        break;
    }
    case ControlKind::GroupBox: {
        auto* box = new QGroupBox(text, parent);
        box->setStyle(SharedStyle<CGroupBoxStyle>(parent, QStringLiteral("GroupBoxStyle")));
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = box;
        break;
    }
    case ControlKind::Edit:
    case ControlKind::ReadOnlyEdit: {
        if (c.id == IdExpression) {
            // The expression line takes texts of any length; its cost follows what is on screen.
            widget = new CExpressionEdit(parent);
            break;
        }
        auto* edit = new QLineEdit(text, parent);
        edit->setMaxLength(std::numeric_limits<int>::max());
        if (c.kind == ControlKind::ReadOnlyEdit) {
            edit->setReadOnly(true);
            edit->setFrame(false);
            QPalette palette = edit->palette();
            palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
            edit->setPalette(palette);
        }
        widget = edit;
        break;
    }
    case ControlKind::HelpEdit: {
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(true);
        edit->setTabChangesFocus(true);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        widget = edit;
        break;
    }
    case ControlKind::PushButton:
    case ControlKind::ExitButton: {
        auto* button = new QPushButton(text, parent);
        // Enter belongs to the dialog (command 1), not to whichever button QDialog picks.
        button->setAutoDefault(false);
        widget = button;
        break;
    }
    case ControlKind::BitmapButton: {
        auto* button = new CBitmapButton(parent);
        button->setText(text);
        button->setEnabled(false);
        widget = button;
        break;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(text, parent);
        box->setStyle(SharedStyle<CCheckBoxStyle>(parent, QStringLiteral("CheckBoxStyle")));
        widget = box;
        break;
    }
    }
    widget->setGeometry(DialogRect(c));
    widget->setObjectName(c.id > 0 ? ItemName(c.id) : QString());
    return widget;
}

}  // namespace

CCalcDlg::CCalcDlg(QWidget* parent)
    : CDialogBase(parent, QSize(DialogUnitsToPixels(DialogUnitsWide), DialogUnitsToPixels(DialogUnitsHigh)))
{
    // The window manager is given the larger sizes once the first frame is up (OnFirstPainted):
    // reading them waits until then.
    m_hIcon = LoadResourceIcon(IdiSmallIcon, IconSizes::FirstSizeListed);
    m_pageOffset = 0;
    setWindowTitle(QStringLiteral("Numora"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    CreateControls();
    ConnectMessageMap();
    m_valueBoxes.BesideLabels(&m_labels);
    // A dialog frame: no window manager offers to resize, maximise or fill the screen with
    // it; only the layout commands change its size.
    setFixedSize(m_client->size());
}

CCalcDlg::~CCalcDlg() = default;

void CCalcDlg::CreateControls()
{
    m_systemMenu = new QMenu(this);
    m_systemMenu->setObjectName(SkinKitSystemMenuName);
    const struct {
        const char* text;
        int command;
    } standardItems[] = {
        {QT_TR_NOOP("还原(&R)"), ScRestore},
        {QT_TR_NOOP("移动(&M)"), ScMove},
        {QT_TR_NOOP("最小化(&N)"), ScMinimize},
        {QT_TR_NOOP("关闭(&C)\tAlt+F4"), ScClose},
    };
    for (const auto& item : standardItems) {
        m_systemMenu->addAction(tr(item.text))->setData(item.command);
    }
    connect(m_systemMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : m_systemMenu->actions()) {
            if (action->data().toInt() == ScRestore) {
                action->setEnabled(isMinimized());
            } else if (action->data().toInt() == ScMove || action->data().toInt() == ScMinimize) {
                action->setEnabled(!isMinimized());
            }
        }
    });

    for (const DialogControl& c : MainDialogTemplate) {
        m_templateControls.push_back(CreateControl(c, m_client));
        if (c.id > 0 && !m_itemsById.contains(c.id)) {
            m_itemsById.insert(c.id, m_templateControls.back());
        }
    }
    // The first control of a template lies on top of the later ones.
    for (auto it = m_templateControls.rbegin(); it != m_templateControls.rend(); ++it) {
        (*it)->raise();
    }

    m_editExpression = static_cast<CExpressionEdit*>(GetDlgItem(IdExpression));
    m_editResult = static_cast<QLineEdit*>(GetDlgItem(IdResult));
    m_editCell = static_cast<QLineEdit*>(GetDlgItem(IdCellPosition));
    m_btnUp = static_cast<CBitmapButton*>(GetDlgItem(IdPanelUp));
    m_btnDown = static_cast<CBitmapButton*>(GetDlgItem(IdPanelDown));

    m_editExpression->setAccessibleName(tr("输入计算表达式:"));
    m_editResult->setAccessibleName(tr("自动计算结果:"));
    m_editCell->setAccessibleName(tr("存储格位置:"));
    GetDlgItem(IdHelp)->setAccessibleName(tr("帮助"));
}

QWidget* CCalcDlg::GetDlgItem(int id) const
{
    // The handlers ask for their controls by id several times a keystroke: the template's
    // controls come from a table rather than a search of every child by name.
    if (const auto found = m_itemsById.constFind(id); found != m_itemsById.constEnd() && !found->isNull()) {
        return found->data();
    }
    return m_client ? m_client->findChild<QWidget*>(ItemName(id), Qt::FindDirectChildrenOnly) : nullptr;
}

void CCalcDlg::ConnectMessageMap()
{
    const auto button = [this](int id) { return static_cast<QAbstractButton*>(GetDlgItem(id)); };

    connect(m_systemMenu, &QMenu::triggered, this, [this](QAction* action) {
        if (action->data().isValid()) {
            OnSysCommand(action->data().toInt());
        }
    });
    // paintEvent hands each paint to OnPaint; OnQueryDragIcon answers whoever asks for the icon.
    connect(button(IdGrabVariableNames), &QAbstractButton::clicked, this, &CCalcDlg::OnGrabVariableNames);
    connect(button(IdCompute), &QAbstractButton::clicked, this, &CCalcDlg::OnComputeVariables);
    connect(m_editExpression, &CExpressionEdit::textChanged, this, &CCalcDlg::OnExpressionChanged);
    connect(button(IdPanelUp), &QAbstractButton::clicked, this, &CCalcDlg::OnPanelUp);
    connect(button(IdPanelDown), &QAbstractButton::clicked, this, &CCalcDlg::OnPanelDown);
    // Presses and double clicks on the background reach OnLButtonDown and OnLButtonDblClk through
    // mousePressEvent and mouseDoubleClickEvent.
    connect(button(IdCompactMode), &QAbstractButton::clicked, this, &CCalcDlg::OnCompactMode);
    connect(button(IdExpandCollapse), &QAbstractButton::clicked, this, &CCalcDlg::OnExpandCollapse);
    connect(button(IdClearVariables), &QAbstractButton::clicked, this, &CCalcDlg::OnClearVariables);
    connect(button(IdWriteResult), &QAbstractButton::clicked, this, &CCalcDlg::OnWriteResultToCell);
    connect(button(IdWriteExpression), &QAbstractButton::clicked, this, &CCalcDlg::OnWriteExpressionToCell);
    connect(button(IdPositionCheck), &QAbstractButton::clicked, this, &CCalcDlg::OnPositionCheck);
    connect(button(IdReadExpression), &QAbstractButton::clicked, this, &CCalcDlg::OnReadCellExpression);
    connect(button(IdSelectCell), &QAbstractButton::clicked, this, &CCalcDlg::OnSelectCell);
    connect(button(IdStepErrors), &QAbstractButton::clicked, this, &CCalcDlg::OnStepErrors);
    connect(button(IdAutoCalcOff), &QAbstractButton::clicked, this, &CCalcDlg::OnAutoCalcOff);
    connect(button(IdPrecision5), &QAbstractButton::clicked, this, &CCalcDlg::OnPrecision5);
    connect(button(IdPrecision10), &QAbstractButton::clicked, this, &CCalcDlg::OnPrecision10);
    connect(button(IdPrecision15), &QAbstractButton::clicked, this, &CCalcDlg::OnPrecision15);
    // Command 1, the exit button, reaches OnOK.
    connect(button(1), &QAbstractButton::clicked, this, &CCalcDlg::OnOK);
}

bool CCalcDlg::OnInitDialog()
{
    // Step 1, creating the controls and binding the members, is the constructor's.
    SetItemText(IdCellPosition, QStringLiteral("A1"));
    SetChecked(IdPositionCheck, true);
    SetChecked(IdStepErrors, true);
    SetChecked(IdPrecision10, true);
    PrecisionDigits = DefaultPrecision;
    m_bmpExit = LoadResourceBitmap(IdbTick);
    SetButtonBitmap(static_cast<QPushButton*>(GetDlgItem(1)), m_bmpExit);
    if (m_systemMenu) {
        const QString aboutEntry = LoadResourceString(IdsAboutEntry);
        if (!aboutEntry.isEmpty()) {
            m_systemMenu->addSeparator();
            m_systemMenu->addAction(aboutEntry)->setData(IdmAboutBox);
        }
    }
    setWindowIcon(m_hIcon);
    m_btnUp->AutoLoad();
    m_btnDown->AutoLoad();
    SetItemText(IdHelp, LoadResourceString(IdsHelpText));
    m_font = DialogLargeFont();
    for (int id : {IdHintBelow, IdHintAbove, IdExpression, IdResult, IdPanelTitle}) {
        GetDlgItem(id)->setFont(m_font);
    }
    SetItemText(IdPanelTitle, tr("变量赋值区"));
    // Under Wayland only the compositor activates a window. A caret drawn before that asks
    // the input method of a seat that may not exist (Qt 6.4's plugin then crashes), so there
    // the expression line takes the focus once the window is active.
    if (CanPlaceWindows()) {
        m_editExpression->setFocus();
    } else {
        m_focusWhenActive = true;
    }
    return true;
}

void CCalcDlg::OnFirstPainted()
{
    // The same pictures, now with every size listed: a desktop that shows the window larger (the
    // task switcher, a dock) gets the sharp ones.
    m_hIcon = LoadResourceIcon(IdiSmallIcon);
    setWindowIcon(m_hIcon);
}

void CCalcDlg::changeEvent(QEvent* event)
{
    CDialogBase::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && m_focusWhenActive && isActiveWindow()) {
        m_focusWhenActive = false;
        m_editExpression->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void CCalcDlg::OnOK()
{
    QDialog::accept();
}

void CCalcDlg::OnCancel()
{
    QDialog::reject();
}

void CCalcDlg::OnSysCommand(int commandId)
{
    if ((commandId & 0xFFF0) == IdmAboutBox) {
        CAboutDlg about(this);
        about.exec();
        return;
    }
    switch (commandId & 0xFFF0) {
    case ScRestore:
        showNormal();
        break;
    case ScMove:
        if (!CanPlaceWindows()) {
            if (QWindow* handle = windowHandle()) {
                handle->startSystemMove();
            }
            break;
        }
        // Moving from the menu: the window follows the mouse until the next click.
        m_ownMove = true;
        m_moveOffset = QCursor::pos() - geometry().topLeft();
        setMouseTracking(true);
        grabMouse();
        break;
    case ScMinimize:
        showMinimized();
        break;
    case ScClose:
        close();
        break;
    default:
        break;
    }
}

void CCalcDlg::OnPaint(QPaintEvent* event)
{
    // A minimised window is the window manager's to draw (its icon comes from the window icon),
    // so a paint that reaches the dialog is always the normal one.
    QDialog::paintEvent(event);
}

void CCalcDlg::OnLButtonDown(const QPoint& point)
{
    // The move starts once the mouse moves, so that a double click still reaches the dialog.
    m_moveArmed = true;
    m_movePressPoint = point;
}

void CCalcDlg::OnLButtonDblClk(const QPoint&)
{
    m_moveArmed = false;
    OnOK();
}

void CCalcDlg::mousePressEvent(QMouseEvent* event)
{
    if (m_ownMove) {
        m_ownMove = false;
        if (mouseGrabber() == this) {
            releaseMouse();
            setMouseTracking(false);
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_movePressGlobal = event->globalPosition().toPoint();
        OnLButtonDown(event->position().toPoint());
    }
    QDialog::mousePressEvent(event);
}

void CCalcDlg::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_ownMove) {
        FollowPointer(global);
        return;
    }
    if (m_moveArmed && (event->buttons() & Qt::LeftButton) &&
        (global - m_movePressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
        m_moveArmed = false;
        if (!CanPlaceWindows()) {
            // The compositor moves the window from here on, the pointer's way since the press
            // aside: a Wayland client cannot place its own window.
            if (QWindow* handle = windowHandle()) {
                handle->startSystemMove();
            }
            return;
        }
        // The window follows the pointer itself, with or without a window manager, so that the
        // grabbed point stays under it from the press on.
        // The offset from the frame's corner comes from the press itself: what Qt knows of the
        // window's place on the screen may be late under a window manager.
        m_ownMove = true;
        m_moveOffset = m_movePressPoint;
        FollowPointer(global);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

// Puts the window so that its point m_moveOffset lies under the pointer at global. Qt forgets
// the frame's margins whenever the window manager reports the frame anew, and a move made
// before they are read again places the frame as if it had none, a title bar's height off:
// reading them first keeps the grabbed point under the pointer.
void CCalcDlg::FollowPointer(const QPoint& global)
{
    QPoint frame;
    if (QWindow* handle = windowHandle()) {
        const QMargins margins = handle->frameMargins();
        frame = QPoint(margins.left(), margins.top());
    }
    move(global - m_moveOffset - frame);
}

void CCalcDlg::mouseReleaseEvent(QMouseEvent* event)
{
    m_moveArmed = false;
    if (m_ownMove && mouseGrabber() != this) {
        m_ownMove = false;
    }
    QDialog::mouseReleaseEvent(event);
}

void CCalcDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        OnLButtonDblClk(event->position().toPoint());
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

// A skinned frame opens the system menu from its caption; the window manager's frame cannot
// be given the About entry, so without a skin the menu opens from the dialog's background.
void CCalcDlg::contextMenuEvent(QContextMenuEvent* event)
{
    if (!SkinKitFrameMargins(this)) {
        m_systemMenu->popup(event->globalPos());
    }
}

void CCalcDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the push button that has the focus, and is command 1 everywhere else.
        auto* button = qobject_cast<QAbstractButton*>(focusWidget());
        if (button && !qobject_cast<QCheckBox*>(button) && button->isEnabled()) {
            button->click();
        } else {
            OnOK();
        }
        return;
    }
    case Qt::Key_Escape:
        OnCancel();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CCalcDlg::OnPositionCheck()
{
    SetItemText(IdCellPosition, IsChecked(IdPositionCheck) ? QStringLiteral("A1") : QString());
}

bool CCalcDlg::IsChecked(int id) const
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    return button && button->isChecked();
}

void CCalcDlg::SetChecked(int id, bool checked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id))) {
        button->setChecked(checked);
    }
}

void CCalcDlg::SetItemText(int id, const QString& text)
{
    QWidget* item = GetDlgItem(id);
    // Text set into the expression line is a change even when it equals what the line held.
    const bool unchanged = item == m_editExpression && m_editExpression->text() == text;
    SetControlText(item, text);
    if (unchanged) {
        OnExpressionChanged();
    }
}

QString CCalcDlg::ItemText(int id) const
{
    return ControlText(GetDlgItem(id));
}

void CCalcDlg::EnableItem(int id, bool enabled)
{
    if (QWidget* item = GetDlgItem(id)) {
        item->setEnabled(enabled);
    }
}
