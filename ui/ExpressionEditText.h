// Text positions as the expression line's files share them: a stretch boundary never splits a
// surrogate pair.
#pragma once

#include <QString>

namespace ExpressionText {

inline bool IsLowSurrogateAt(const QString& text, int position)
{
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate() &&
           text.at(position - 1).isHighSurrogate();
}

inline int StartAt(const QString& text, int position)
{
    return IsLowSurrogateAt(text, position) ? position - 1 : position;
}

inline int EndAt(const QString& text, int position)
{
    return IsLowSurrogateAt(text, position) ? position + 1 : position;
}

}  // namespace ExpressionText
