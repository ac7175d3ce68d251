// The player's runtime faces are taken in one by one, when a stored font
// asks for their family and style, never all at start.
#include "platform/Fonts.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The machine's Liberation Sans face renamed, so that its family is one
// the machine has not: the name table's strings of the family, in both
// byte forms, are swapped for a name of the same length.
bool writeRenamedFace(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = in.readAll();
    const QString was = QStringLiteral("Liberation Sans");
    const QString now = QStringLiteral("Menuloom Tested");
    auto wide = [](const QString &s) {
        QByteArray b;
        for (QChar c : s)
            b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        return b;
    };
    bytes.replace(was.toLatin1(), now.toLatin1());
    bytes.replace(wide(was), wide(now));
    QFile out(to);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

struct RuntimeFonts {
    explicit RuntimeFonts(const QString &folder) { useRuntimeFonts(folder); }
    ~RuntimeFonts() { useRuntimeFonts(QString()); }
};

} // namespace

TEST(RuntimeFonts, AFaceIsTakenInWhenAStoredFontAsksForItsFamilyAndStyle)
{
    const QString source = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf");
    const QString italicSource = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf");
    if (!QFile::exists(source) || !QFile::exists(italicSource))
        GTEST_SKIP() << "the Liberation Sans faces are not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(writeRenamedFace(source, folder.filePath(QStringLiteral("MenuloomTested-Bold.ttf"))));
    ASSERT_TRUE(writeRenamedFace(italicSource, folder.filePath(QStringLiteral("MenuloomTested-Italic.ttf"))));
    const QString family = QStringLiteral("Menuloom Tested");
    ASSERT_FALSE(QFontDatabase::families().contains(family));

    // Without the runtime nothing is taken in.
    TFontValue bold;
    bold.Name = family;
    bold.Style = fsBold;
    toQFont(bold);
    EXPECT_FALSE(QFontDatabase::families().contains(family));

    RuntimeFonts runtime(folder.path());
    // A regular text of the family: the runtime has no such face.
    TFontValue regular;
    regular.Name = family;
    toQFont(regular);
    EXPECT_FALSE(QFontDatabase::families().contains(family));

    // A bold one takes in the bold face, and that one only.
    const QFont font = toQFont(bold);
    EXPECT_EQ(QFontDatabase::styles(family), QStringList{QStringLiteral("Bold")});
    EXPECT_EQ(QFontInfo(font).family(), family);

    // A stored face the family stands in for, in italic, through the
    // substitutions, with its blanks in runs.
    QFont::insertSubstitution(QStringLiteral("Stored Face"), family);
    TFontValue italic;
    italic.Name = QStringLiteral("Stored   Face");
    italic.Style = fsItalic;
    toQFont(italic);
    QStringList styles = QFontDatabase::styles(family);
    styles.sort();
    EXPECT_EQ(styles, (QStringList{QStringLiteral("Bold"), QStringLiteral("Italic")}));
    QFont::removeSubstitutions(QStringLiteral("Stored Face"));
}
