// The two columns of the variable panel: value boxes and their labels. A column holds one row per
// variable, and each row's text (its value, or its variable's name) lives in the column; only the
// rows that lie in the parent's client area have a control, a child of the parent created at run
// time and owned by the column. When rows move or the parent changes size, the controls of rows
// that leave the client area pass to the rows that enter it, so that a column costs what is on
// screen, not what it holds. The destructor deletes every control.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QLabel;
class CCalcEngine;
class CStaticColumn;

template <class Control>
class CControlColumn {
public:
    CControlColumn() = default;
    virtual ~CControlColumn();
    CControlColumn(const CControlColumn&) = delete;
    CControlColumn& operator=(const CControlColumn&) = delete;

    // Gives every row in the parent's client area its control, showing the row's text, and hides
    // the controls no row there needs.
    int ShowAll();
    // RemoveRows, then ShowAll: no control is left on screen, and the rows' storage is given back.
    int RemoveAll();
    // Removes every row; the controls stay as they are until ShowAll gives them to the rows then in
    // view, so that rows built again as they were change nothing on screen.
    void RemoveRows();
    void MoveBy(int dx, int dy);
    int GetRowHeight() const { return m_rowHeight; }

    int RowCount() const { return static_cast<int>(m_rowCount); }
    // The controls of the rows in view, top first; the first one belongs to FirstRowInView().
    const std::vector<Control*>& Controls() const { return m_controls; }
    int FirstRowInView() const { return m_firstInView; }
    // The control of a row, or nullptr when the row is not in view.
    Control* RowControl(int row) const;
    // Every control the column owns: those of the rows in view and the hidden ones kept for later.
    std::size_t ControlCount() const { return m_controls.size() + m_spare.size(); }

protected:
    void StoreGeometry(int left, int top, QWidget* parent, int width, int rowHeight);
    void AddRows(std::size_t count) { m_rowCount += count; }
    // The row a control in view belongs to, or -1.
    int RowOf(const QWidget* control) const;
    void PlaceRow(Control* control, int row) const;
    // Shows `row` on `control`: its place, id and text.
    virtual void ShowRow(Control* control, int row) = 0;
    // A new control of the parent, hidden.
    virtual Control* NewControl(QWidget* parent) = 0;
    // Puts a control over every other control of the column.
    virtual void StackOnTop(Control* control) = 0;
    // Forgets the texts of the rows; `release` gives their storage back too.
    virtual void ClearTexts(bool release) = 0;

    int m_left = 0;
    int m_top = 0;
    int m_width = 100;
    int m_rowHeight = 20;

private:
    // The rows whose rectangles meet the parent's client area: [first, end).
    std::pair<int, int> RowsInView() const;
    void WatchParent(QWidget* parent);

    std::size_t m_rowCount = 0;
    std::vector<Control*> m_controls;
    int m_firstInView = 0;
    std::vector<Control*> m_spare;
    QPointer<QWidget> m_parent;
    std::unique_ptr<QObject> m_parentWatcher;
};

extern template class CControlColumn<QLineEdit>;
extern template class CControlColumn<QLabel>;

// The alignment arguments place each row's text across its control.
class CEditColumn : public CControlColumn<QLineEdit> {
public:
    int CreateBoxes(int left, int top, QWidget* parent, int width, int rowHeight, int count,
                    Qt::Alignment alignment);
    int GetTotalHeight() const;
    // -1 when there is no box; else the 1-based row of the first empty box, or 0.
    int ReadValues(std::vector<double>& values) const;
    // What the box of a row holds, whether or not it is in view.
    const QString& Value(int row) const { return m_values.at(static_cast<std::size_t>(row)); }
    // The boxes beside these labels: each box is announced by the label of its row, and lies over
    // every label, as it covers the last pixels of its own.
    void BesideLabels(CStaticColumn* labels);
    // A hidden child of the parent that lies over every label and under every box; nullptr
    // before the first box.
    QWidget* Layer() const { return m_layer; }
    ~CEditColumn() override;

protected:
    void ShowRow(QLineEdit* box, int row) override;
    QLineEdit* NewControl(QWidget* parent) override;
    void StackOnTop(QLineEdit* box) override;
    void ClearTexts(bool release) override;

private:
    void OnBoxChanged(const QLineEdit* box, const QString& text);

    std::vector<QString> m_values;
    Qt::Alignment m_alignment;
    CStaticColumn* m_labels = nullptr;
    QPointer<QWidget> m_layer;
    // Set while the column itself puts a value into a box.
    bool m_showing = false;
};

class CStaticColumn : public CControlColumn<QLabel> {
public:
    int CreateLabels(int left, int top, QWidget* parent, int width, int rowHeight,
                     const CCalcEngine& engine, Qt::Alignment alignment);
    // What the label of a row shows, whether or not it is in view: the name followed by " = ".
    QString Text(int row) const;

protected:
    void ShowRow(QLabel* label, int row) override;
    QLabel* NewControl(QWidget* parent) override;
    void StackOnTop(QLabel* label) override;
    void ClearTexts(bool release) override;

private:
    friend class CEditColumn;
    std::vector<std::string> m_names;
    Qt::Alignment m_alignment;
    // The boxes that lie over the labels.
    const CEditColumn* m_boxes = nullptr;
};
