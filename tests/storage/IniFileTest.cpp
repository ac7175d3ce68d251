// The profile file: names without regard to case, values changed in place,
// new keys at the end of their section, foreign lines kept, CR LF lines.
#include "storage/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives the raw bytes, so that line ends and text that is not UTF-8 can be compared exactly. A
// file that cannot be opened gives an empty array.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that. A failed ASSERT leaves this helper, not the test
// that called it. The file is closed on return, so the data is there for the IniFile made next.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(IniFile, NamesMatchWithoutRegardToCaseAndMissingKeysGiveTheFallback)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    // Mixes CR LF with bare LF, and puts a blank behind the 12 that must not become part of the
    // value. The comment contains an equals sign to look like a key.
    writeAll(path, "[oPtIoN]\r\ngridx = 12 \r\n; a comment = no key\r\n[Other]\nKey=v\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("Option"), QStringLiteral("GRIDX")), QStringLiteral("12"));
    EXPECT_EQ(ini.readString(QStringLiteral("option"), QStringLiteral("GridY"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.readString(QStringLiteral("Missing"), QStringLiteral("GridX"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_FALSE(ini.contains(QStringLiteral("Option"), QStringLiteral("; a comment")));
    // A key belongs to its own section only.
    EXPECT_FALSE(ini.contains(QStringLiteral("Option"), QStringLiteral("Key")));
    EXPECT_TRUE(ini.contains(QStringLiteral("OTHER"), QStringLiteral("key")));
}

TEST(IniFile, NumbersAndSwitchesAsTheProfileFunctionsReadThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.ini"));
    // The keys cover decimal, both hexadecimal spellings, and text that is not a whole number,
    // among it an empty value and a dollar sign without digits.
    writeAll(path, "[S]\r\ndec= -42 \r\nhex=$1F\r\nc=0x10\r\nword=True\r\nempty=\r\nbad=$\r\n"
                   "one=1\r\nzero=0\r\ntwo=2\r\nfrac=1.5\r\n");
    const IniFile ini(path);
    struct Case {
        const char *key;
        qint32 value;
    };
    // No key in the file has the value 7, so a 7 shows that the fallback was used. 1.5 gives the
    // fallback too; it is not cut to 1.
    for (const Case c : {Case{"dec", -42}, Case{"HEX", 31}, Case{"c", 16}, Case{"word", 7}, Case{"empty", 7},
                         Case{"bad", 7}, Case{"frac", 7}, Case{"missing", 7}})
        EXPECT_EQ(ini.readInteger(QStringLiteral("s"), QLatin1String(c.key), 7), c.value) << c.key;
    struct Switch {
        const char *key;
        bool fallback, value;
    };
    // The fallback of "one", "zero" and "two" is the opposite of the expected value, so it cannot
    // be mistaken for the result. "word" is read with both fallbacks and gives back each of them,
    // as it is no number.
    for (const Switch c : {Switch{"one", false, true}, Switch{"zero", true, false}, Switch{"two", false, true},
                           Switch{"word", false, false}, Switch{"word", true, true}, Switch{"missing", true, true}})
        EXPECT_EQ(ini.readBool(QStringLiteral("S"), QLatin1String(c.key), c.fallback), c.value) << c.key;
}

TEST(IniFile, TheFirstSaveMakesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.ini"));
    IniFile ini(path);
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
    // Writing changes the values in memory; the file appears with save().
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(ini.save());
    // z was written last but stands in section A, behind x, because a key goes to its section and
    // not to the end of the file.
    EXPECT_EQ(readAll(path), QByteArray("[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n"));
}

TEST(IniFile, UpdatesInPlaceAndKeepsWhatItDoesNotKnow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.ini"));
    // This file has LF line ends, a comment, an unknown key and an empty line between its
    // sections.
    writeAll(path, "; written by hand\n"
                   "[OPTION]\n"
                   "Foreign=keep me\n"
                   "gridx=3\n"
                   "\n"
                   "[Elsewhere]\n"
                   "Other=1\n");
    IniFile ini(path);
    ini.writeString(QStringLiteral("Option"), QStringLiteral("GridX"), QStringLiteral("16"));
    ini.writeString(QStringLiteral("Option"), QStringLiteral("GridY"), QStringLiteral("8"));
    ini.writeString(QStringLiteral("Start"), QStringLiteral("DefaultPath"), QStringLiteral("/cd"));
    ASSERT_TRUE(ini.save());
    // The existing key keeps its spelling and place, with 3 changed to 16. GridY goes behind the
    // last key of its section, before the empty line and not after it. A section that was missing
    // is added at the end, and the LF line ends have become CR LF.
    EXPECT_EQ(readAll(path), QByteArray("; written by hand\r\n"
                                        "[OPTION]\r\n"
                                        "Foreign=keep me\r\n"
                                        "gridx=16\r\n"
                                        "GridY=8\r\n"
                                        "\r\n"
                                        "[Elsewhere]\r\n"
                                        "Other=1\r\n"
                                        "[Start]\r\n"
                                        "DefaultPath=/cd\r\n"));
}

// Any path of this system reads back as it was written; a foreign line
// that is not UTF-8 keeps its bytes.
TEST(IniFile, ValuesRoundTripAsUtf8AndForeignBytesStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("u.ini"));
    // The single byte 0xE9 is not valid UTF-8. Decoding and encoding the line again would replace
    // it, so the line has to be kept as bytes.
    writeAll(path, "[Start]\r\nOld=caf\xE9\r\n");
    const QString folder = QStringLiteral("/discs/K\u00fcche \u5149\u76d8");
    IniFile ini(path);
    ini.writeString(QStringLiteral("Start"), QStringLiteral("DefaultPath"), folder);
    ASSERT_TRUE(ini.save());
    // A new IniFile reads the saved file, so the value comes from the disk and not from the memory
    // of the first object.
    EXPECT_EQ(IniFile(path).readString(QStringLiteral("Start"), QStringLiteral("DefaultPath")), folder);
    EXPECT_EQ(readAll(path), QByteArray("[Start]\r\nOld=caf\xE9\r\nDefaultPath=") + folder.toUtf8() + "\r\n");
}

TEST(IniFile, AFailedSaveReportsTheFileAndLeavesNothing)
{
    QTemporaryDir dir;
    // The parent folders do not exist, and save() does not make them.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x.ini"));
    IniFile ini(path);
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    QString error;
    EXPECT_FALSE(ini.save(&error));
    // The message names the full path of the file that could not be written.
    EXPECT_EQ(error, QStringLiteral("Unable to write to %1").arg(path));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
