#include "VariableColumns.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QValidator>

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "CalcEngine.h"
#include "ControlText.h"
#include "NumberText.h"

namespace {

constexpr int FirstPanelId = 2000;

// The dialog names its controls after their ids in the same way.
QString PanelItemName(int row)
{
    return QStringLiteral("dlgItem%1").arg(FirstPanelId + row);
}

// QLineEdit keeps this many pixels free on each side of its text.
constexpr int LineEditTextMargin = 2;

// The application's default font for new controls, marked as set in every property so that the
// dialog's own font does not reach the panel through Qt's font inheritance.
QFont NewControlFont()
{
    QFont font = QApplication::font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

// A value box that never scrolls: an edit that would make the text wider than the box is refused.
class CValueBox : public QLineEdit {
public:
    explicit CValueBox(QWidget* parent) : QLineEdit(parent) {}

    bool Fits(const QString& text) const
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                                   .marginsRemoved(textMargins());
        // The line edit starts to scroll once the text and the one-pixel cursor after it are wider
        // than what its margins leave.
        const int used = fontMetrics().horizontalAdvance(text) + 1;
        return used <= contents.width() - 2 * LineEditTextMargin;
    }
};

// A label that draws its text from the top of its box, each line aligned on its own, a word too
// long for the box broken where the box ends, and what does not fit cut off at the box's bottom
// and right; the text's beginning always shows.
class CPanelLabel : public QLabel {
public:
    explicit CPanelLabel(QWidget* parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QRect box = contentsRect();
        QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        QTextLayout layout(text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (qreal y = 0; y < box.height();) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        QPainter painter(this);
        painter.setClipRect(box);
        painter.setPen(palette().color(foregroundRole()));
        layout.draw(&painter, box.topLeft());
    }
};

class CResizeWatcher : public QObject {
public:
    explicit CResizeWatcher(std::function<void()> onResize) : m_onResize(std::move(onResize)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            m_onResize();
        }
        return false;
    }

private:
    std::function<void()> m_onResize;
};

class CFitValidator : public QValidator {
public:
    explicit CFitValidator(CValueBox* box) : QValidator(box), m_box(box) {}

    State validate(QString& input, int&) const override
    {
        return m_box->Fits(input) ? Acceptable : Invalid;
    }

private:
    CValueBox* m_box;
};

// Controls beyond the spares a column keeps, deleted together once the handler that removed them
// has returned to the event loop. By then both columns have usually been removed, so that few
// children of the parent survive; the toolkit takes each deleted child out of its parent's list of
// children with a move of every later entry unless it is the first, so the survivors are raised
// (in their stacking order, which keeps it) behind the doomed controls, which are then deleted
// front first, in linear time.
class CSurplusControls {
public:
    static void Add(QWidget* control)
    {
        auto& surplus = Pending();
        if (surplus.empty()) {
            QTimer::singleShot(0, qApp, [] { DeleteAll(); });
        }
        surplus.emplace_back(control);
    }

    static void DeleteAll()
    {
        DeleteEach();
#if defined(__GLIBC__)
        // The controls were many small blocks; the allocator keeps freed ones unless asked. The
        // bookkeeping above is gone by now, so that none of it pins a page that could go back.
        malloc_trim(0);
#endif
    }

private:
    static void DeleteEach()
    {
        std::unordered_map<QWidget*, std::unordered_set<const QObject*>> byParent;
        for (const QPointer<QWidget>& control : Pending()) {
            if (!control.isNull()) {
                byParent[control->parentWidget()].insert(control.data());
            }
        }
        std::vector<QPointer<QWidget>>().swap(Pending());
        for (auto& [parent, doomed] : byParent) {
            if (parent == nullptr) {
                for (const QObject* control : doomed) {
                    delete control;
                }
                continue;
            }
            const QObjectList children = parent->children();
            if (children.size() - static_cast<qsizetype>(doomed.size()) <= MostRaised) {
                for (QObject* child : children) {
                    if (doomed.count(child) == 0 && child->isWidgetType()) {
                        static_cast<QWidget*>(child)->raise();
                    }
                }
            }
            for (QObject* child : children) {
                if (doomed.count(child) != 0) {
                    delete child;
                }
            }
        }
    }

    static constexpr qsizetype MostRaised = 4096;

    static std::vector<QPointer<QWidget>>& Pending()
    {
        static std::vector<QPointer<QWidget>> pending;
        return pending;
    }
};

}  // namespace

// Qt looks for the widget under the mouse at every show of a child, over all of its siblings, so
// showing thousands of rows one by one costs quadratic time; rows that lie wholly outside the
// parent look the same shown or hidden, and stay hidden until a move or a resize brings them in.
template <class Control>
int CControlColumn<Control>::ShowAll()
{
    for (Control* control : m_controls) {
        const QWidget* parent = control->parentWidget();
        const bool inView = parent == nullptr || !parent->isVisible() ||
                            control->geometry().intersects(parent->rect());
        if (control->isHidden() == inView) {
            control->setVisible(inView);
        }
    }
    return 1;
}

template <class Control>
CControlColumn<Control>::~CControlColumn()
{
    for (Control* control : m_controls) {
        delete control;
    }
    for (Control* control : m_spare) {
        delete control;
    }
}

template <class Control>
int CControlColumn<Control>::RemoveAll()
{
    for (Control* control : m_controls) {
        control->hide();
        control->setObjectName(QString());
        if (m_spare.size() < SpareLimit) {
            m_spare.push_back(control);
        } else {
            CSurplusControls::Add(control);
        }
    }
    m_controls.clear();
    m_controls.shrink_to_fit();
    return 1;
}

template <class Control>
Control* CControlColumn<Control>::TakeSpare(QWidget* parent)
{
    if (m_spare.empty()) {
        return nullptr;
    }
    if (m_spare.back()->parentWidget() != parent) {
        for (Control* control : m_spare) {
            delete control;
        }
        m_spare.clear();
        return nullptr;
    }
    Control* control = m_spare.back();
    m_spare.pop_back();
    return control;
}

template <class Control>
void CControlColumn<Control>::MoveBy(int dx, int dy)
{
    m_left += dx;
    m_top += dy;
    for (std::size_t row = 0; row < m_controls.size(); ++row) {
        PlaceRow(m_controls[row], static_cast<int>(row));
    }
    ShowAll();
}

template <class Control>
void CControlColumn<Control>::StoreGeometry(int left, int top, int width, int rowHeight)
{
    m_rowHeight = rowHeight;
    m_left = left;
    m_top = top;
    m_width = width;
}

// Rows overlap by one pixel so that the borders of neighbouring boxes coincide.
template <class Control>
void CControlColumn<Control>::PlaceRow(Control* control, int row) const
{
    control->setGeometry(m_left, m_top + row * (m_rowHeight - 1), m_width, m_rowHeight);
}

template <class Control>
void CControlColumn<Control>::WatchParent(QWidget* parent)
{
    if (parent == m_watchedParent) {
        return;
    }
    // Deleting the old watcher also takes it off the old parent.
    m_parentWatcher = std::make_unique<CResizeWatcher>([this] { ShowAll(); });
    m_watchedParent = parent;
    if (parent != nullptr) {
        parent->installEventFilter(m_parentWatcher.get());
    }
}

template class CControlColumn<QLineEdit>;
template class CControlColumn<QLabel>;

int CEditColumn::CreateBoxes(int left, int top, QWidget* parent, int width, int rowHeight, int count,
                             Qt::Alignment alignment)
{
    StoreGeometry(left, top, width, rowHeight);
    WatchParent(parent);
    if (count <= 0) {
        return 1;
    }
    const QFont font = NewControlFont();
    const int first = static_cast<int>(m_controls.size());
    m_controls.reserve(m_controls.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QLineEdit* box = TakeSpare(parent);
        if (box == nullptr) {
            auto* valueBox = new CValueBox(parent);
            valueBox->hide();
            valueBox->setFont(font);
            valueBox->setFocusPolicy(Qt::ClickFocus);
            valueBox->setValidator(new CFitValidator(valueBox));
            box = valueBox;
        }
        box->setObjectName(PanelItemName(i));
        box->setAlignment(alignment | Qt::AlignVCenter);
        SetControlText(box, QStringLiteral("0"));
        PlaceRow(box, first + i);
        m_controls.push_back(box);
    }
    return 1;
}

int CEditColumn::GetTotalHeight() const
{
    return (m_rowHeight - 1) * static_cast<int>(m_controls.size());
}

int CEditColumn::ReadValues(std::vector<double>& values) const
{
    values.clear();
    if (m_controls.empty()) {
        return -1;
    }
    values.reserve(m_controls.size());
    int firstEmpty = 0;
    for (std::size_t row = 0; row < m_controls.size(); ++row) {
        const QString text = m_controls[row]->text();
        if (text.isEmpty() && firstEmpty == 0) {
            firstEmpty = static_cast<int>(row) + 1;
        }
        values.push_back(ReadNumber(text.toStdString()));
    }
    return firstEmpty;
}

int CStaticColumn::CreateLabels(int left, int top, QWidget* parent, int width, int rowHeight,
                                const CCalcEngine& engine, Qt::Alignment alignment)
{
    StoreGeometry(left, top, width, rowHeight);
    WatchParent(parent);
    const int count = engine.m_variableCount;
    if (count <= 0) {
        return 1;
    }
    const VariableNames variables = engine.GetVariableNames();
    const QFont font = NewControlFont();
    const int first = static_cast<int>(m_controls.size());
    m_controls.reserve(m_controls.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count && i < static_cast<int>(variables.size()); ++i) {
        QLabel* label = TakeSpare(parent);
        if (label == nullptr) {
            label = new CPanelLabel(parent);
            label->hide();
            label->setFont(font);
            label->setTextFormat(Qt::PlainText);
            // A static control paints its own background, so what lies under the panel stays hidden.
            label->setAutoFillBackground(true);
        }
        label->setObjectName(PanelItemName(i));
        label->setAlignment(alignment | Qt::AlignTop);
        const std::string_view name = variables[static_cast<std::size_t>(i)];
        SetControlText(label, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                                  QStringLiteral(" = "));
        PlaceRow(label, first + i);
        m_controls.push_back(label);
    }
    return 1;
}
