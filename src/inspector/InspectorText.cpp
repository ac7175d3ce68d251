/*
 * Trims and parses cell text and words the size-limit message; cellInteger trims before parsing,
 * so blanks around a number do not matter.
 */
#include "inspector/InspectorText.h"

#include "storage/ProjectFile.h"
#include "storage/ValueText.h"

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    // Stopping at first makes text of blanks alone come out empty.
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

bool cellInteger(const QString &text, int *value)
{
    const QString t = trimBlanks(text);
    // Only Latin-1 can be a number; anything else would fold to '?'.
    for (QChar c : t)
        if (c.unicode() > 0x7f)
            return false;
    return parseInteger(t.toLatin1(), value);
}

QString tooLargeMessage(const QString &what, bool height, int size)
{
    const QString side = height ? QStringLiteral("high") : QStringLiteral("wide");
    // The two-text arg call fills both %2 marks and %3, leaving %4 for the limit.
    return QStringLiteral("%1 pixels is too %2: %3 may be at most %4 pixels %2.")
        .arg(size)
        .arg(side, what)
        .arg(MaxPageExtent);
}
