/*
 * Turns stored fonts into Qt fonts and sees to it that a fitting face is in the font database.
 * toQFont() registers the substitutes, has loadRuntimeFace() take in a face from the runtime's
 * folder if the machine lacks it, and then sets size and style. Separately, FontDatabaseFilling
 * warms up the database on its own thread, held in step with the caller by two promises: one says
 * the configuration is read, the other whether an application object exists.
 */
#include "platform/Fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace {

QString &runtimeFontFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void useRuntimeFonts(const QString &folder)
{
    runtimeFontFolder() = folder;
}

void loadRuntimeFace(const QString &name, bool bold, bool italic)
{
    const QString &folder = runtimeFontFolder();
    if (folder.isEmpty() || !qGuiApp)
        return;
    // The loop below goes by the substitutes, so they must be registered even when this is called
    // directly.
    installFontSubstitutes();
    // The folder's faces by their names in lower case (substitutes come
    // back in lower case); each entry goes once it has been tried.
    static QString listed;
    static QHash<QString, QString> faces;
    // The folder is listed once and again only when another one is set.
    if (listed != folder) {
        listed = folder;
        faces.clear();
        const QDir dir(folder);
        for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            faces.insert(file.toLower(), dir.filePath(file));
    }
    const QString style = bold ? (italic ? QStringLiteral("Bold Italic") : QStringLiteral("Bold"))
                               : (italic ? QStringLiteral("Italic") : QStringLiteral("Regular"));
    // The stored name is tried first, then its substitutes in order. Bold italic Arial looks for
    // "arial-bolditalic.ttf", then for "liberationsans-bolditalic.ttf", and stops at the first
    // family that serves.
    QStringList families = QFont::substitutes(name);
    families.prepend(name);
    for (const QString &family : families) {
        // The machine's face, or one taken in before, serves.
        const QStringList known = QFontDatabase::styles(family);
        // Some families call their plain style "Normal"; it counts as "Regular".
        if (known.contains(style, Qt::CaseInsensitive) ||
            (!bold && !italic && known.contains(QStringLiteral("Normal"), Qt::CaseInsensitive)))
            return;
        const QString key = (QString(family).remove(QLatin1Char(' ')) + QLatin1Char('-') +
                             QString(style).remove(QLatin1Char(' ')) + QStringLiteral(".ttf")).toLower();
        // take() removes the entry, so a file that fails to load is not tried again and the search
        // moves on to the next family.
        const QString file = faces.take(key);
        if (!file.isEmpty() && QFontDatabase::addApplicationFont(file) >= 0)
            return;
    }
}

void installFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Microsoft Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
    QFont::insertSubstitutions(QStringLiteral("Verdana"), sans);
    QFont::insertSubstitutions(QStringLiteral("Impact"),
                               {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")});
}

FontDatabaseFilling::FontDatabaseFilling()
{
    // The thread uses this object's members, so the object must outlive it; the destructor joins
    // it.
    m_thread = std::thread([this, made = m_applicationMade.get_future()]() mutable {
        FcInit();
        m_configRead.set_value();
        // Blocks until fill() or wait() answers. On false the thread ends without touching the
        // font database, which needs the application object.
        if (made.get())
            (void)QFontDatabase::families();
    });
}

FontDatabaseFilling::~FontDatabaseFilling()
{
    wait();
}

void FontDatabaseFilling::fill()
{
    // A promise can be set only once, a second time throws; m_told guards it here and in wait().
    if (m_told)
        return;
    m_told = true;
    m_configReadDone.wait();
    m_applicationMade.set_value(qGuiApp != nullptr);
}

void FontDatabaseFilling::wait()
{
    // If fill() never ran, the thread still waits for its answer, and join() would hang without
    // this one.
    if (!m_told) {
        m_told = true;
        m_applicationMade.set_value(false);
    }
    if (m_thread.joinable())
        m_thread.join();
}

QFont toQFont(const TFontValue &value)
{
    installFontSubstitutes();
    // Stored names may carry runs of blanks ("MS   Sans   Serif"); the face
    // is looked up by the simplified name.
    QFont font(value.Name.simplified());
    loadRuntimeFace(font.family(), value.Style & fsBold, value.Style & fsItalic);
    // A negative height is the character height in pixels; a positive one
    // the cell height, of which the character takes about four fifths.
    const int pixels = value.Height < 0 ? -value.Height : (value.Height * 4 + 2) / 5;
    // Height -13 gives 13 pixels, 16 gives (64 + 2) / 5 = 13. Height 0 gives 0 and is raised to 1,
    // as Qt takes only sizes above zero.
    font.setPixelSize(pixels > 0 ? pixels : 1);
    font.setBold(value.Style & fsBold);
    font.setItalic(value.Style & fsItalic);
    font.setUnderline(value.Style & fsUnderline);
    font.setStrikeOut(value.Style & fsStrikeOut);
    if (value.Pitch == FontPitch::fpFixed)
        font.setFixedPitch(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}
