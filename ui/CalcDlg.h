// The main dialog. Its handlers are split over files by concern:
//   CalcDlg.cpp         construction, controls, message map, OnInitDialog, system menu, paint, mouse
//   CalcDlgAutoCalc.cpp OnExpressionChanged, OnGrabVariableNames, OnStepErrors, OnAutoCalcOff, OnPrecision*
//   CalcDlgPanel.cpp    BuildPanel, OnComputeVariables, OnPanelUp, OnPanelDown, OnClearVariables
//   CalcDlgLayout.cpp   OnExpandCollapse, OnCompactMode
//   CalcDlgCells.cpp    the four cell commands
#pragma once

#include <QHash>
#include <QPointer>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <vector>

#include "CalcEngine.h"
#include "DialogBase.h"
#include "VariableColumns.h"

// Decimals of every value text the window asks the engine for: 5, 10 or 15. 10 when the dialog
// opens; changed only by the precision switches.
extern std::int32_t PrecisionDigits;

class QLineEdit;
class QMenu;
class CBitmapButton;
class CExpressionEdit;

class CCalcDlg : public CDialogBase {
    Q_OBJECT

public:
    // The window's three sizes: the whole dialog, its left part without the panel, and the top
    // of that left part.
    enum class Layout { Full, Narrow, Compact };

    explicit CCalcDlg(QWidget* parent = nullptr);
    ~CCalcDlg() override;

    // The control with a template id (1024 ... 1067, 1, 2000 + row of the panel is not here).
    QWidget* GetDlgItem(int id) const;
    // The system menu (restore, move, minimise, close, separator, "Numora(&A)...").
    QMenu* SystemMenu() const { return m_systemMenu; }
    // Every control of the dialog template, in template (and tab) order, id -1 ones included.
    const std::vector<QWidget*>& TemplateControls() const { return m_templateControls; }

    // Handlers, as the message map connects them.
    void OnSysCommand(int commandId);
    void OnPaint(QPaintEvent* event);
    QIcon OnQueryDragIcon() const { return m_hIcon; }
    void OnGrabVariableNames();
    void OnComputeVariables();
    void OnExpressionChanged();
    void OnPanelUp();
    void OnPanelDown();
    void OnLButtonDown(const QPoint& point);
    void OnLButtonDblClk(const QPoint& point);
    void OnCompactMode();
    void OnExpandCollapse();
    void OnClearVariables();
    void OnWriteResultToCell();
    void OnWriteExpressionToCell();
    void OnPositionCheck();
    void OnReadCellExpression();
    void OnSelectCell();
    void OnStepErrors();
    void OnAutoCalcOff();
    void OnPrecision5();
    void OnPrecision10();
    void OnPrecision15();

    void BuildPanel();

    // Read access for tests and the spreadsheet link.
    const CCalcEngine& Engine() const { return m_engine; }
    const CEditColumn& ValueBoxes() const { return m_valueBoxes; }
    const CStaticColumn& Labels() const { return m_labels; }
    int PageOffset() const { return m_pageOffset; }

protected:
    bool OnInitDialog() override;
    void OnFirstPainted() override;
    void OnOK();
    void OnCancel();

    void paintEvent(QPaintEvent* event) override { OnPaint(event); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void ConnectMessageMap();
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    void SetItemText(int id, const QString& text);
    QString ItemText(int id) const;
    void EnableItem(int id, bool enabled);
    void ResizeForLayout(int width, int height);
    void SwitchPrecision(int clickedId, std::int32_t digits, int otherFirst, int otherSecond);
    // The body of OnWriteResultToCell and OnWriteExpressionToCell (CalcDlgCells.cpp).
    struct CellWrite;
    void WriteToCell(const CellWrite& write);
    void ApplyLayout(Layout layout);

    QMenu* m_systemMenu = nullptr;
    std::vector<QWidget*> m_templateControls;
    QHash<int, QPointer<QWidget>> m_itemsById;
    // Dragging the background: armed by OnLButtonDown, started once the mouse moves.
    bool m_moveArmed = false;
    bool m_ownMove = false;
    QPoint m_movePressGlobal;
    QPoint m_movePressPoint;
    bool m_focusWhenActive = false;
    // While the window follows the pointer: the dialog's point that stays under it.
    QPoint m_moveOffset;
    void FollowPointer(const QPoint& global);

    // Members of the dialog, in the order of its data model.
    CExpressionEdit* m_editExpression = nullptr;
    QLineEdit* m_editResult = nullptr;
    QLineEdit* m_editCell = nullptr;
    QIcon m_hIcon;
    CCalcEngine m_engine;
    CEditColumn m_valueBoxes;
    CStaticColumn m_labels;
    CBitmapButton* m_btnUp = nullptr;
    CBitmapButton* m_btnDown = nullptr;
    int m_pageOffset = 0;
    QPixmap m_bmpExit;
    QFont m_font;
};
