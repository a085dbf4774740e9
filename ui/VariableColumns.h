// The two columns of the variable panel: value boxes and their labels, created at run time as
// children of the dialog's client area and owned by the column that made them. A removed control
// is hidden and kept for the next build of the column, so that rebuilding the panel at every
// keystroke does not create and destroy widgets; no more are kept than SpareLimit, so that a huge
// panel gives its memory back once it is removed. The destructor deletes them all.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QLineEdit;
class QLabel;
class CCalcEngine;

template <class Control>
class CControlColumn {
public:
    CControlColumn() = default;
    virtual ~CControlColumn();
    CControlColumn(const CControlColumn&) = delete;
    CControlColumn& operator=(const CControlColumn&) = delete;

    int ShowAll();
    int RemoveAll();
    void MoveBy(int dx, int dy);
    int GetRowHeight() const { return m_rowHeight; }

    const std::vector<Control*>& Controls() const { return m_controls; }
    // Removed controls kept hidden for the next build.
    std::size_t SpareCount() const { return m_spare.size(); }
    static constexpr std::size_t SpareLimit = 64;

protected:
    void StoreGeometry(int left, int top, int width, int rowHeight);
    void PlaceRow(Control* control, int row) const;
    // Shows the rows again whenever the parent changes size.
    void WatchParent(QWidget* parent);
    // A removed control of `parent`, hidden and nameless, or nullptr when there is none.
    Control* TakeSpare(QWidget* parent);

    std::vector<Control*> m_controls;
    int m_left = 0;
    int m_top = 0;
    int m_width = 100;
    int m_rowHeight = 20;

private:
    std::vector<Control*> m_spare;
    std::unique_ptr<QObject> m_parentWatcher;
    QPointer<QWidget> m_watchedParent;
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
};

class CStaticColumn : public CControlColumn<QLabel> {
public:
    int CreateLabels(int left, int top, QWidget* parent, int width, int rowHeight,
                     const CCalcEngine& engine, Qt::Alignment alignment);
};
