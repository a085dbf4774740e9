// Dialog template 102: the main dialog's controls in template order, which is also the tab
// order. Positions are dialog units; one unit is 1.5 pixels of the client area.
#pragma once

#include <QRect>
#include <QtGlobal>
#include <array>
#include <cmath>

enum class ControlKind {
    Static,          // static text, left-aligned, wrapping
    RightStatic,     // static text, right-aligned
    BlackFrame,      // static black frame
    GroupBox,
    Edit,            // single line, border, scrolls horizontally
    ReadOnlyEdit,    // single line, read-only, no border
    HelpEdit,        // multi-line, read-only, border, vertical scroll bar
    PushButton,
    BitmapButton,    // owner-drawn from bitmaps named after its caption
    ExitButton,      // push button showing a bitmap
    CheckBox,        // automatic check box
};

struct DialogControl {
    int id;
    ControlKind kind;
    int x, y, w, h;
    const char* text;  // the source text; captions are translated in the context "CCalcDlg"
};

inline constexpr int DialogUnitsWide = 361;
inline constexpr int DialogUnitsHigh = 177;

// Dialog units to client pixels, each figure rounded on its own.
inline int DialogUnitsToPixels(int units)
{
    return static_cast<int>(std::lround(units * 1.5));
}

inline QRect DialogRect(const DialogControl& c)
{
    return QRect(DialogUnitsToPixels(c.x), DialogUnitsToPixels(c.y), DialogUnitsToPixels(c.w),
                 DialogUnitsToPixels(c.h));
}

inline constexpr std::array<DialogControl, 32> MainDialogTemplate = {{
    {-1, ControlKind::Static, 8, 11, 63, 9, QT_TRANSLATE_NOOP("CCalcDlg", "输入计算表达式:")},
    {1024, ControlKind::Edit, 9, 25, 194, 14, ""},
    {-1, ControlKind::BlackFrame, 9, 26, 194, 13, ""},
    {1025, ControlKind::ReadOnlyEdit, 9, 71, 129, 12, ""},
    {-1, ControlKind::BlackFrame, 7, 70, 132, 14, ""},
    {1026, ControlKind::PushButton, 152, 7, 50, 14, QT_TRANSLATE_NOOP("CCalcDlg", "抓取变量名")},
    {1040, ControlKind::Static, 7, 57, 194, 10, QT_TRANSLATE_NOOP("CCalcDlg", "自动计算结果:")},
    {1027, ControlKind::PushButton, 152, 70, 50, 14, QT_TRANSLATE_NOOP("CCalcDlg", "计算变量")},
    {1041, ControlKind::HelpEdit, 7, 93, 196, 53, ""},
    {1045, ControlKind::BitmapButton, 336, 12, 15, 15, "up"},
    {1046, ControlKind::BitmapButton, 336, 36, 15, 15, "down"},
    {1048, ControlKind::RightStatic, 262, 70, 92, 11, QT_TRANSLATE_NOOP("CCalcDlg", "当变量较多时,方便显示.")},
    {1049, ControlKind::RightStatic, 258, 58, 96, 11, QT_TRANSLATE_NOOP("CCalcDlg", "按钮用作查看变量与取值.")},
    {1, ControlKind::ExitButton, 7, 154, 23, 16, QT_TRANSLATE_NOOP("CCalcDlg", "退出")},
    {1052, ControlKind::Static, 235, 16, 15, 66, ""},
    {-1, ControlKind::GroupBox, 210, 90, 146, 80, ""},
    {-1, ControlKind::Static, 215, 96, 48, 10, QT_TRANSLATE_NOOP("CCalcDlg", "存储格位置:")},
    {1053, ControlKind::Edit, 215, 111, 84, 14, ""},
    {-1, ControlKind::GroupBox, 210, 7, 146, 78, ""},
    {1054, ControlKind::PushButton, 306, 111, 45, 14, QT_TRANSLATE_NOOP("CCalcDlg", "选择")},
    {1055, ControlKind::PushButton, 215, 134, 65, 14, QT_TRANSLATE_NOOP("CCalcDlg", "写单元格表达式")},
    {1056, ControlKind::PushButton, 288, 134, 63, 14, QT_TRANSLATE_NOOP("CCalcDlg", "读单元格表达式")},
    {1057, ControlKind::PushButton, 174, 154, 28, 16, "<<"},
    {1058, ControlKind::CheckBox, 267, 96, 79, 9, QT_TRANSLATE_NOOP("CCalcDlg", "按照当前指定位置.")},
    {1059, ControlKind::PushButton, 105, 154, 54, 16, QT_TRANSLATE_NOOP("CCalcDlg", "结果写单元格")},
    {1060, ControlKind::CheckBox, 76, 12, 64, 9, QT_TRANSLATE_NOOP("CCalcDlg", "精简模式显示.")},
    {1062, ControlKind::PushButton, 47, 154, 44, 16, QT_TRANSLATE_NOOP("CCalcDlg", "清除变量")},
    {1061, ControlKind::CheckBox, 76, 45, 62, 9, QT_TRANSLATE_NOOP("CCalcDlg", "错误逐步提示.")},
    {1064, ControlKind::CheckBox, 143, 45, 63, 9, QT_TRANSLATE_NOOP("CCalcDlg", "关闭自动计算.")},
    {1065, ControlKind::CheckBox, 215, 157, 43, 9, QT_TRANSLATE_NOOP("CCalcDlg", "精确5位.")},
    {1066, ControlKind::CheckBox, 260, 157, 45, 9, QT_TRANSLATE_NOOP("CCalcDlg", "精确10位.")},
    {1067, ControlKind::CheckBox, 307, 157, 45, 9, QT_TRANSLATE_NOOP("CCalcDlg", "精确15位.")},
}};
