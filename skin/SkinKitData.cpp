/*
 * Turns the text of a skin resource into a SkinData. ParseSkinData walks the lines as key=value
 * pairs, skipping blank lines, lines starting with # and lines without an equals sign, until a
 * [stylesheet] line claims the rest of the text. The helpers above it convert single values to
 * colours, gradients, number lists and palette entries. Unknown keys are ignored, and a repeated
 * key generally overrides the earlier one. The result is returned only if the essential entries
 * were found.
 */
#include "SkinKitData.h"

#include <QHash>
#include <QStringList>

namespace {

QColor Colour(const QString& text)
{
    // Text that is no colour yields an invalid QColor rather than an error; the code that uses the
    // colours tests isValid where a colour is optional.
    return QColor::fromString(text.trimmed());
}

// "c1 c2 c3" spreads the colours evenly; "0:c1 0.4:c2 1:c3" places them.
QGradientStops Gradient(const QString& text)
{
    QGradientStops stops;
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const auto colon = part.indexOf(QLatin1Char(':'));
        // Even spacing comes from the index: three parts land at 0, 0.5 and 1. A single part is
        // handled apart because the divisor would be zero.
        double position = parts.size() == 1 ? 0.0 : double(i) / double(parts.size() - 1);
        QString colour = part;
        // An explicit position replaces the computed one, so "0.4:red" puts red at 0.4. A colon in
        // first place is not taken as a separator.
        if (colon > 0) {
            position = part.left(colon).toDouble();
            colour = part.mid(colon + 1);
        }
        const QColor c = Colour(colour);
        // A part without a valid colour is dropped, but it still counted for the spacing: if the
        // middle one of three fails, the others stay at 0 and 1.
        if (c.isValid()) {
            stops.append({position, c});
        }
    }
    // A lone colour is repeated at the end, which makes a flat fill of two equal stops.
    if (stops.size() == 1) {
        stops.append({1.0, stops.front().second});
    }
    return stops;
}

QList<int> Numbers(const QString& text)
{
    QList<int> numbers;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A part that is not a number becomes 0 and keeps its place, so the callers' count checks
        // test how many parts there are, not whether they are numeric.
        numbers.append(part.toInt());
    }
    return numbers;
}

void SetPaletteRole(QPalette& palette, const QString& role, const QColor& colour)
{
    static const QHash<QString, QPalette::ColorRole> roles = {
        {QStringLiteral("window"), QPalette::Window},
        {QStringLiteral("windowText"), QPalette::WindowText},
        {QStringLiteral("base"), QPalette::Base},
        {QStringLiteral("alternateBase"), QPalette::AlternateBase},
        {QStringLiteral("text"), QPalette::Text},
        {QStringLiteral("button"), QPalette::Button},
        {QStringLiteral("buttonText"), QPalette::ButtonText},
        {QStringLiteral("highlight"), QPalette::Highlight},
        {QStringLiteral("highlightedText"), QPalette::HighlightedText},
        {QStringLiteral("light"), QPalette::Light},
        {QStringLiteral("midlight"), QPalette::Midlight},
        {QStringLiteral("mid"), QPalette::Mid},
        {QStringLiteral("dark"), QPalette::Dark},
        {QStringLiteral("shadow"), QPalette::Shadow},
        {QStringLiteral("toolTipBase"), QPalette::ToolTipBase},
        {QStringLiteral("toolTipText"), QPalette::ToolTipText},
        {QStringLiteral("placeholderText"), QPalette::PlaceholderText},
    };
    // Role names are matched with their exact case; an unknown role or an invalid colour leaves
    // the palette as it was.
    const auto it = roles.find(role);
    if (it == roles.end() || !colour.isValid()) {
        return;
    }
    palette.setColor(QPalette::Active, *it, colour);
    palette.setColor(QPalette::Inactive, *it, colour);
    // Disabled controls share only these background colours. The other roles keep their default
    // disabled colour, apart from the text roles that palette.disabledText sets in ParseSkinData.
    if (*it == QPalette::Window || *it == QPalette::Base || *it == QPalette::Button) {
        palette.setColor(QPalette::Disabled, *it, colour);
    }
}

}  // namespace

std::optional<SkinData> ParseSkinData(const QByteArray& data)
{
    SkinData skin;
    bool haveFrame = false;
    const QString text = QString::fromUtf8(data);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QPalette palette;
    QColor disabledText;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line == QLatin1String("[stylesheet]")) {
            // Taken from the untrimmed lines, so indentation and lines starting with #, such as id
            // selectors, survive. Nothing after the marker is read as a key, so all keys have to
            // stand before it.
            skin.styleSheet = lines.mid(i + 1).join(QLatin1Char('\n'));
            break;
        }
        // The first equals sign separates key and value; later ones belong to the value.
        const auto equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("name")) {
            skin.name = value;
        } else if (key == QLatin1String("frame")) {
            const QList<int> n = Numbers(value);  // left right top bottom
            if (n.size() == 4) {
                // The resource order differs from QMargins, which takes left, top, right, bottom:
                // "4 5 28 6" becomes left 4, top 28, right 5, bottom 6.
                skin.frame = QMargins(n[0], n[2], n[1], n[3]);
                haveFrame = true;
            }
        } else if (key == QLatin1String("corner.radius")) {
            skin.cornerRadius = value.toInt();
        } else if (key == QLatin1String("caption.fill")) {
            skin.captionFill = Gradient(value);
        } else if (key == QLatin1String("border.fill")) {
            skin.borderFill = Gradient(value);
        } else if (key == QLatin1String("border.outer")) {
            skin.borderOuter = Colour(value);
        } else if (key == QLatin1String("border.inner")) {
            skin.borderInner = Colour(value);
        } else if (key == QLatin1String("caption.accent")) {
            const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Needs exactly a colour and a height, as in "#ff8800 2"; otherwise both fields keep
            // their earlier values.
            if (parts.size() == 2) {
                skin.captionAccent = Colour(parts[0]);
                skin.captionAccentHeight = parts[1].toInt();
            }
        } else if (key == QLatin1String("caption.text")) {
            skin.captionText = Colour(value);
        } else if (key == QLatin1String("caption.shadow")) {
            skin.captionShadow = Colour(value);
        } else if (key == QLatin1String("caption.font")) {
            // The last space splits off the pixel size, so the family may contain spaces: "Sans
            // Serif 13" gives "Sans Serif" and 13.
            const auto space = value.lastIndexOf(QLatin1Char(' '));
            skin.captionFontFamily = value.left(space).trimmed();
            skin.captionFontPixels = value.mid(space + 1).toInt();
        } else if (key == QLatin1String("caption.bold")) {
            skin.captionBold = value == QLatin1String("1");
        } else if (key == QLatin1String("caption.align")) {
            skin.captionCentred = value == QLatin1String("center");
        } else if (key == QLatin1String("button.size")) {
            const QList<int> n = Numbers(value);
            if (n.size() == 2) {
                skin.buttonSize = QSize(n[0], n[1]);
            }
        } else if (key == QLatin1String("button.radius")) {
            skin.buttonRadius = value.toInt();
        } else if (key == QLatin1String("button.shape")) {
            skin.buttonRound = value == QLatin1String("round");
        } else if (key == QLatin1String("button.fill")) {
            skin.buttonFill = Gradient(value);
        } else if (key == QLatin1String("button.hover")) {
            skin.buttonHover = Gradient(value);
        } else if (key == QLatin1String("button.border")) {
            skin.buttonBorder = Colour(value);
        } else if (key == QLatin1String("button.glyph")) {
            skin.buttonGlyph = Colour(value);
        } else if (key == QLatin1String("close.fill")) {
            skin.closeFill = Gradient(value);
        } else if (key == QLatin1String("close.hover")) {
            skin.closeHover = Gradient(value);
        } else if (key == QLatin1String("close.glyph")) {
            skin.closeGlyph = Colour(value);
        } else if (key == QLatin1String("face")) {
            skin.face = Colour(value);
        } else if (key == QLatin1String("palette.disabledText")) {
            disabledText = Colour(value);
        } else if (key.startsWith(QLatin1String("palette."))) {
            // Skips the eight characters of "palette.", so "palette.base" sets the role "base".
            SetPaletteRole(palette, key.mid(8), Colour(value));
        }
    }
    // One colour serves the three text roles in the disabled state; without it they keep the
    // palette's defaults.
    if (disabledText.isValid()) {
        palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
        palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    }
    skin.palette = palette;
    // The face colour is required because the frame also falls back on it for fills without a
    // gradient. Empty data, as from a resource that could not be opened, ends here too.
    if (skin.name.isEmpty() || !haveFrame || !skin.face.isValid()) {
        return std::nullopt;
    }
    return skin;
}
