#include "CalcDlg.h"
#include "ControlIds.h"

#include <QSize>

#include "SkinIndex.h"
#include "SkinKit.h"

namespace {

using Layout = CCalcDlg::Layout;

struct LayoutSizes {
    QSize full;
    QSize narrow;
    QSize compact;
};

// Outer window sizes in pixels; each skin's frame is made so that they show the client areas below.
LayoutSizes SkinnedSizes(int skinIndex)
{
    switch (skinIndex) {
    case 0:
    case 1:
        return {{558, 294}, {330, 294}, {330, 168}};
    case 2:
        return {{552, 306}, {325, 306}, {325, 170}};
    case 3:
        return {{590, 307}, {360, 307}, {360, 170}};
    case 4:
        return {{558, 324}, {332, 324}, {332, 192}};
    default:
        return {{558, 300}, {325, 300}, {325, 168}};
    }
}

// Without a skin the window manager adds its own borders (or the dialog its own title bar), so the
// client area is sized instead:
// the whole 361 x 177-unit dialog, the part left of x = 210 units, and of that the part above
// y = 90 units, at 1.5 pixels per unit.
constexpr LayoutSizes PlainClientSizes{{542, 266}, {315, 266}, {315, 135}};

QSize Pick(const LayoutSizes& sizes, Layout layout)
{
    switch (layout) {
    case Layout::Narrow:
        return sizes.narrow;
    case Layout::Compact:
        return sizes.compact;
    case Layout::Full:
        break;
    }
    return sizes.full;
}

}  // namespace

// Only the size changes: the window keeps its top-left corner.
void CCalcDlg::ResizeForLayout(int width, int height)
{
    const QSize size(width, height);
    if (minimumSize() == maximumSize()) {
        setFixedSize(size);
    } else {
        resize(size);
    }
}

void CCalcDlg::ApplyLayout(Layout layout)
{
    const QSize size = SkinKitFrameMargins(this) ? Pick(SkinnedSizes(SkinIndex), layout)
                                                 : Pick(PlainClientSizes, layout).grownBy(FrameMargins());
    ResizeForLayout(size.width(), size.height());
}

void CCalcDlg::OnExpandCollapse()
{
    if (ItemText(IdExpandCollapse) == QLatin1String("<<")) {
        ApplyLayout(Layout::Narrow);
        SetItemText(IdExpandCollapse, QStringLiteral(">>"));
    } else {
        ApplyLayout(Layout::Full);
        SetItemText(IdExpandCollapse, QStringLiteral("<<"));
    }
}

void CCalcDlg::OnCompactMode()
{
    if (IsChecked(IdCompactMode)) {
        ApplyLayout(Layout::Compact);
        SetItemText(IdExpandCollapse, QStringLiteral("<<"));
    } else {
        SetItemText(IdExpandCollapse, QStringLiteral("<<"));
        ApplyLayout(Layout::Full);
    }
}
