/*
 * Answers each common dialog without showing one. The call is logged first, then the front entry
 * of that dialog's own list is taken out and written to `chosen`. With an empty list the method
 * returns false and leaves `chosen` untouched, so a test fills the lists before the code under
 * test runs, one entry per dialog to be accepted.
 */
#include "FakeCommonDialogs.h"

namespace seams {

bool FakeCommonDialogs::openFile(QWidget *, const QString &title, const QString &startFolder, const QString &filter,
                                 QString *chosen)
{
    titles << title;
    calls << QStringLiteral("file %1 [%2]").arg(startFolder, filter);
    if (files.isEmpty())
        return false;
    *chosen = files.takeFirst();
    return true;
}

bool FakeCommonDialogs::saveFile(QWidget *, const QString &title, const QString &startPath, const QString &filter,
                                 const QString &defaultSuffix, QString *chosen)
{
    titles << title;
    calls << QStringLiteral("save %1|%2|%3|%4").arg(title, startPath, filter, defaultSuffix);
    if (saveFiles.isEmpty())
        return false;
    *chosen = saveFiles.takeFirst();
    return true;
}

bool FakeCommonDialogs::chooseFolder(QWidget *, const QString &title, const QString &startFolder, QString *chosen)
{
    titles << title;
    calls << QStringLiteral("folder ") + startFolder;
    if (folders.isEmpty())
        return false;
    *chosen = folders.takeFirst();
    return true;
}

bool FakeCommonDialogs::chooseColor(QWidget *, TColor initial, TColor *chosen)
{
    // The colour is logged in decimal, so 0xFF appears as "color 255". No title is passed in, so
    // `titles` gets no entry.
    calls << QStringLiteral("color ") + QString::number(initial);
    if (colors.isEmpty())
        return false;
    *chosen = colors.takeFirst();
    return true;
}

bool FakeCommonDialogs::chooseFont(QWidget *, const TFontValue &initial, TFontValue *chosen)
{
    calls << QStringLiteral("font ") + initial.Name;
    if (fonts.isEmpty())
        return false;
    *chosen = fonts.takeFirst();
    return true;
}

} // namespace seams
