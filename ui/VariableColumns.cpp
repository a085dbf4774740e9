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

#include <algorithm>
#include <functional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "CalcEngine.h"
#include "ControlText.h"
#include "NumberText.h"

namespace {

constexpr int FirstPanelId = 2000;
constexpr std::size_t LargeStorage = 1024 * 1024;

// The dialog names its controls after their ids in the same way.
QString PanelItemName(int row)
{
    return QStringLiteral("dlgItem%1").arg(FirstPanelId + row);
}

// What every value box starts with; copies share the one text.
const QString& Zero()
{
    static const QString zero = QStringLiteral("0");
    return zero;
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

// The allocator keeps freed blocks for later unless asked; a panel of many rows gives back what
// its texts took once it is removed.
template <class Texts>
void Release(Texts& texts)
{
    const bool large = texts.capacity() * sizeof(typename Texts::value_type) >= LargeStorage;
    texts.clear();
    texts.shrink_to_fit();
#if defined(__GLIBC__)
    if (large) {
        malloc_trim(0);
    }
#endif
}

// Rounds towards minus infinity, for rows above the parent's top edge.
long long FloorDivide(long long numerator, long long denominator)
{
    const long long quotient = numerator / denominator;
    return quotient * denominator > numerator ? quotient - 1 : quotient;
}

}  // namespace

template <class Control>
CControlColumn<Control>::~CControlColumn()
{
    // Controls whose parent is gone went with it.
    if (m_parent.isNull()) {
        return;
    }
    for (Control* control : m_controls) {
        delete control;
    }
    for (Control* control : m_spare) {
        delete control;
    }
}

template <class Control>
std::pair<int, int> CControlColumn<Control>::RowsInView() const
{
    if (m_parent.isNull() || m_rowCount == 0 || m_width <= 0 || m_rowHeight <= 0 || m_left >= m_parent->width() ||
        m_left + m_width <= 0) {
        return {0, 0};
    }
    // Row r spans m_top + r * step to that plus m_rowHeight.
    const long long step = std::max(1, m_rowHeight - 1);
    const long long first = std::max(0LL, FloorDivide(-static_cast<long long>(m_rowHeight) - m_top, step) + 1);
    const long long end = std::min(static_cast<long long>(m_rowCount),
                                   FloorDivide(static_cast<long long>(m_parent->height()) - m_top - 1, step) + 1);
    if (first >= end) {
        return {0, 0};
    }
    return {static_cast<int>(first), static_cast<int>(end)};
}

template <class Control>
int CControlColumn<Control>::ShowAll()
{
    const auto [first, end] = RowsInView();
    std::vector<Control*> shown(static_cast<std::size_t>(end - first), nullptr);
    // Rows that stay in view keep their controls, with whatever the user has done in them.
    std::vector<Control*> free;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const int row = m_firstInView + static_cast<int>(i);
        if (row >= first && row < end) {
            shown[static_cast<std::size_t>(row - first)] = m_controls[i];
        } else {
            // A control with the focus is not handed to another row: hidden, it passes the focus on.
            if (m_controls[i]->hasFocus()) {
                m_controls[i]->hide();
            }
            free.push_back(m_controls[i]);
        }
    }
    // Controls still on screen first, so that a row moving into view is no hide and show.
    std::stable_partition(free.begin(), free.end(), [](const Control* control) { return !control->isHidden(); });
    free.insert(free.end(), m_spare.begin(), m_spare.end());
    m_spare.clear();
    std::reverse(free.begin(), free.end());
    m_controls.clear();
    m_firstInView = first;
    std::vector<bool> handed(shown.size(), false);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        Control*& control = shown[i];
        if (control == nullptr) {
            handed[i] = true;
            if (free.empty()) {
                control = NewControl(m_parent);
            } else {
                control = free.back();
                free.pop_back();
            }
        }
        m_controls.push_back(control);
    }
    // Each row lies over the row above it, as if the rows had been made in their order: a control
    // handed to a row goes just under the row below, or over all when no row below is in view.
    Control* below = nullptr;
    for (std::size_t i = m_controls.size(); i-- > 0;) {
        if (handed[i]) {
            if (below != nullptr) {
                m_controls[i]->stackUnder(below);
            } else {
                StackOnTop(m_controls[i]);
            }
        }
        below = m_controls[i];
    }
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        ShowRow(m_controls[i], first + static_cast<int>(i));
        if (m_controls[i]->isHidden()) {
            m_controls[i]->show();
        }
    }
    for (Control* control : free) {
        control->hide();
        if (!control->objectName().isEmpty()) {
            control->setObjectName(QString());
        }
        m_spare.push_back(control);
    }
    return 1;
}

template <class Control>
void CControlColumn<Control>::RemoveRows()
{
    m_rowCount = 0;
    ClearTexts(false);
}

template <class Control>
int CControlColumn<Control>::RemoveAll()
{
    m_rowCount = 0;
    ClearTexts(true);
    return ShowAll();
}

template <class Control>
void CControlColumn<Control>::MoveBy(int dx, int dy)
{
    m_left += dx;
    m_top += dy;
    ShowAll();
}

template <class Control>
Control* CControlColumn<Control>::RowControl(int row) const
{
    const int index = row - m_firstInView;
    return index >= 0 && index < static_cast<int>(m_controls.size()) ? m_controls[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

template <class Control>
int CControlColumn<Control>::RowOf(const QWidget* control) const
{
    const auto found = std::find(m_controls.begin(), m_controls.end(), control);
    return found == m_controls.end() ? -1 : m_firstInView + static_cast<int>(found - m_controls.begin());
}

template <class Control>
void CControlColumn<Control>::StoreGeometry(int left, int top, QWidget* parent, int width, int rowHeight)
{
    m_rowHeight = rowHeight;
    m_left = left;
    m_top = top;
    m_width = width;
    if (parent != m_parent) {
        // The controls of another parent cannot show rows here.
        if (!m_parent.isNull()) {
            for (Control* control : m_controls) {
                delete control;
            }
            for (Control* control : m_spare) {
                delete control;
            }
        }
        m_controls.clear();
        m_spare.clear();
        m_parent = parent;
        WatchParent(parent);
    }
}

// Rows overlap by one pixel so that the borders of neighbouring boxes coincide.
template <class Control>
void CControlColumn<Control>::PlaceRow(Control* control, int row) const
{
    const QRect place(m_left, m_top + row * (m_rowHeight - 1), m_width, m_rowHeight);
    if (control->geometry() != place) {
        control->setGeometry(place);
    }
    const QString name = PanelItemName(row);
    if (control->objectName() != name) {
        control->setObjectName(name);
    }
}

template <class Control>
void CControlColumn<Control>::WatchParent(QWidget* parent)
{
    // Deleting the old watcher also takes it off the old parent.
    m_parentWatcher.reset();
    if (parent != nullptr) {
        m_parentWatcher = std::make_unique<CResizeWatcher>([this] { ShowAll(); });
        parent->installEventFilter(m_parentWatcher.get());
    }
}

template class CControlColumn<QLineEdit>;
template class CControlColumn<QLabel>;

int CEditColumn::CreateBoxes(int left, int top, QWidget* parent, int width, int rowHeight, int count,
                             Qt::Alignment alignment)
{
    StoreGeometry(left, top, parent, width, rowHeight);
    m_alignment = alignment;
    if (count <= 0) {
        return 1;
    }
    m_values.resize(m_values.size() + static_cast<std::size_t>(count), Zero());
    AddRows(static_cast<std::size_t>(count));
    return 1;
}

void CEditColumn::ClearTexts(bool release)
{
    release ? Release(m_values) : m_values.clear();
}

void CEditColumn::BesideLabels(CStaticColumn* labels)
{
    m_labels = labels;
    labels->m_boxes = this;
}

CEditColumn::~CEditColumn()
{
    delete m_layer.data();
}

QLineEdit* CEditColumn::NewControl(QWidget* parent)
{
    if (m_layer.isNull() || m_layer->parentWidget() != parent) {
        delete m_layer.data();
        // Made before the box, and so under it and over every label made so far.
        m_layer = new QWidget(parent);
        m_layer->hide();
    }
    auto* box = new CValueBox(parent);
    box->hide();
    box->setFont(NewControlFont());
    box->setFocusPolicy(Qt::ClickFocus);
    box->setValidator(new CFitValidator(box));
    // Typed or set by the program, the text is the row's value.
    QObject::connect(box, &QLineEdit::textChanged, box, [this, box](const QString& text) { OnBoxChanged(box, text); });
    return box;
}

void CEditColumn::StackOnTop(QLineEdit* box)
{
    box->raise();
}

void CEditColumn::ShowRow(QLineEdit* box, int row)
{
    PlaceRow(box, row);
    const Qt::Alignment alignment = m_alignment | Qt::AlignVCenter;
    if (box->alignment() != alignment) {
        box->setAlignment(alignment);
    }
    const QString& value = m_values[static_cast<std::size_t>(row)];
    if (box->text() != value) {
        m_showing = true;
        SetControlText(box, value);
        m_showing = false;
    }
    if (m_labels != nullptr) {
        const QString name = row < m_labels->RowCount() ? m_labels->Text(row) : QString();
        if (box->accessibleName() != name) {
            box->setAccessibleName(name);
        }
    }
}

void CEditColumn::OnBoxChanged(const QLineEdit* box, const QString& text)
{
    if (m_showing) {
        return;
    }
    const int row = RowOf(box);
    if (row >= 0 && static_cast<std::size_t>(row) < m_values.size()) {
        m_values[static_cast<std::size_t>(row)] = text;
    }
}

int CEditColumn::GetTotalHeight() const
{
    return (m_rowHeight - 1) * RowCount();
}

int CEditColumn::ReadValues(std::vector<double>& values) const
{
    values.clear();
    if (m_values.empty()) {
        return -1;
    }
    values.reserve(m_values.size());
    int firstEmpty = 0;
    for (std::size_t row = 0; row < m_values.size(); ++row) {
        const QString& text = m_values[row];
        if (text.isEmpty() && firstEmpty == 0) {
            firstEmpty = static_cast<int>(row) + 1;
        }
        if (text.size() == 1 && text.front() == QLatin1Char('0')) {
            values.push_back(0.0);
        } else {
            const QByteArray bytes = text.toUtf8();
            values.push_back(ReadNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
        }
    }
    return firstEmpty;
}

int CStaticColumn::CreateLabels(int left, int top, QWidget* parent, int width, int rowHeight,
                                const CCalcEngine& engine, Qt::Alignment alignment)
{
    StoreGeometry(left, top, parent, width, rowHeight);
    m_alignment = alignment;
    const int count = engine.m_variableCount;
    if (count <= 0) {
        return 1;
    }
    const VariableNames variables = engine.GetVariableNames();
    const std::size_t added = std::min(static_cast<std::size_t>(count), variables.size());
    m_names.reserve(m_names.size() + added);
    for (std::size_t i = 0; i < added; ++i) {
        m_names.emplace_back(variables[i]);
    }
    AddRows(added);
    return 1;
}

void CStaticColumn::ClearTexts(bool release)
{
    release ? Release(m_names) : m_names.clear();
}

QString CStaticColumn::Text(int row) const
{
    return QString::fromStdString(m_names.at(static_cast<std::size_t>(row))) + QStringLiteral(" = ");
}

QLabel* CStaticColumn::NewControl(QWidget* parent)
{
    QLabel* label = new CPanelLabel(parent);
    label->hide();
    label->setFont(NewControlFont());
    label->setTextFormat(Qt::PlainText);
    // A static control paints its own background, so what lies under the panel stays hidden.
    label->setAutoFillBackground(true);
    return label;
}

void CStaticColumn::StackOnTop(QLabel* label)
{
    QWidget* layer = m_boxes != nullptr ? m_boxes->Layer() : nullptr;
    if (layer != nullptr && layer->parentWidget() == label->parentWidget()) {
        label->stackUnder(layer);
    } else {
        label->raise();
    }
}

void CStaticColumn::ShowRow(QLabel* label, int row)
{
    PlaceRow(label, row);
    const Qt::Alignment alignment = m_alignment | Qt::AlignTop;
    if (label->alignment() != alignment) {
        label->setAlignment(alignment);
    }
    const QString text = Text(row);
    if (label->text() != text) {
        SetControlText(label, text);
    }
}
