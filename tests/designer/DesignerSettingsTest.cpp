// The designer's settings file: how values read, what a save writes, and
// that it keeps whatever else the file holds.
#include "designer/document/DesignerContext.h"
#include "designer/document/DesignerSettings.h"
#include "storage/ProjectModel.h"

#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, so a missing file and an empty one look the
// same here. The tests compare against full contents, which makes either one fail.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so a second call on the same path leaves nothing of the first.
// The QFile closes as the function returns, so the bytes are on disk before the caller loads them.
// A failed assertion leaves only this helper, not the test that called it.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(SettingsInteger, ParsesDecimalAndTheThreeHexadecimalForms)
{
    // The hexadecimal forms may use the full 32 bits and wrap into the negative range: $FF000018
    // is 4278190104, and less 4294967296 that is -16777192, the same value as the decimal case
    // beside it. Blanks around a number are accepted, but a bare prefix, trailing letters, a sign
    // after the prefix and a fraction are not.
    const struct {
        const char *text;
        bool ok;
        qint32 value;
    } cases[] = {
        {"16", true, 16},           {"$10", true, 16},          {"0x10", true, 16},
        {"0X10", true, 16},         {"-16777192", true, -16777192}, {"$FF000018", true, qint32(0xFF000018)},
        {" 7 ", true, 7},           {"abc", false, 0},          {"", false, 0},
        {"$", false, 0},            {"0x", false, 0},           {"12abc", false, 0},
        {"$-1", false, 0},          {"1.5", false, 0},
    };
    for (const auto &c : cases) {
        // No case expects 99, so a parse that reports success without storing a value is caught.
        // After a failure only the result is checked, not what v holds.
        qint32 v = 99;
        EXPECT_EQ(parseSettingsInteger(QString::fromLatin1(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// Each test gets its own temporary directory, which plays the designer's folder, so no settings
// file carries over from one test to the next.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath(QStringLiteral("Menuloom.ini")); }
    // The second argument is the folder that the default CD root is built from when the file names
    // none.
    DesignerSettings load() const { return LoadDesignerSettings(path(), dir.path()); }
    QTemporaryDir dir;
};

TEST_F(SettingsFile, WithoutAFileEveryKeyHasItsDefault)
{
    const DesignerSettings s = load();
    EXPECT_EQ(s.GridX, 8);
    EXPECT_EQ(s.GridY, 8);
    EXPECT_FALSE(s.DisplayGrid || s.SnaptoGrid || s.KeepInForm || s.DesignSound || s.DesignHint);
    EXPECT_EQ(s.BackColor, Colors::clInfoBk);
    EXPECT_EQ(s.GridColor, 255);
    EXPECT_EQ(s.NColor, 255);
    EXPECT_EQ(s.MColor, 255);
    EXPECT_EQ(s.LColor, 255);
    EXPECT_TRUE(s.Show);
    // This default depends on the designer's folder: its CDROM subfolder, not a fixed path.
    EXPECT_EQ(s.DefaultPath, QDir(dir.path()).filePath(QStringLiteral("CDROM")));
    EXPECT_TRUE(s.ExeFileIcon.isEmpty());
    EXPECT_FALSE(QFile::exists(path())); // reading makes no file
}

TEST_F(SettingsFile, ValuesReadAsTheFileStoresThem)
{
    // Section and key names are deliberately in mixed case, since they must match whatever their
    // spelling. Numbers may be decimal or hexadecimal: $10 gives 16 and 0x0C gives 12. A flag is
    // on for any number but zero, so both 2 and -1 turn it on.
    writeAll(path(), "[option]\r\n"
                     "GridX=$10\r\n"
                     "GRIDY=0x0C\r\n"
                     "DisplayGrid=2\r\n"
                     "SnaptoGrid=-1\r\n"
                     "KeepInForm=0\r\n"
                     "DesignSound=yes\r\n" // no number: the default
                     "BackColor=-16777192\r\n"
                     "GridColor=abc\r\n"
                     "NColor=$00FF00\r\n"
                     "Show=0\r\n"
                     "[START]\r\n"
                     "defaultpath=/discs/one\r\n"
                     "[ExeFile]\r\n"
                     "ExeFileIcon=/icons/a.ico\r\n");
    const DesignerSettings s = load();
    EXPECT_EQ(s.GridX, 16);
    EXPECT_EQ(s.GridY, 12);
    EXPECT_TRUE(s.DisplayGrid);
    EXPECT_TRUE(s.SnaptoGrid);
    EXPECT_FALSE(s.KeepInForm);
    EXPECT_FALSE(s.DesignSound);
    EXPECT_FALSE(s.DesignHint); // missing
    EXPECT_EQ(s.BackColor, Colors::clInfoBk);
    // Text that is no integer falls back to the key's default, just as a missing key does.
    EXPECT_EQ(s.GridColor, 255);
    EXPECT_EQ(s.NColor, 0x00FF00);
    EXPECT_FALSE(s.Show);
    EXPECT_EQ(s.DefaultPath, QStringLiteral("/discs/one"));
    EXPECT_EQ(s.ExeFileIcon, QStringLiteral("/icons/a.ico"));
}

TEST_F(SettingsFile, GridStepsAreClampedWhenRead)
{
    // Steps are held to 2 through 99, with both ends tested on and just outside the limit.
    // $7FFFFFFF is the largest qint32: it still parses, then clamps to 99.
    const struct {
        const char *text;
        int step;
    } cases[] = {{"0", 2}, {"-5", 2}, {"1", 2}, {"2", 2}, {"99", 99}, {"100", 99}, {"$7FFFFFFF", 99}};
    for (const auto &c : cases) {
        writeAll(path(), QByteArray("[Option]\r\nGridX=") + c.text + "\r\nGridY=" + c.text + "\r\n");
        const DesignerSettings s = load();
        EXPECT_EQ(s.GridX, c.step) << c.text;
        EXPECT_EQ(s.GridY, c.step) << c.text;
    }
}

TEST_F(SettingsFile, AFreshFileHoldsTheKeysInWriteOrder)
{
    // A default-constructed object already holds the defaults, so only the two values set here
    // differ from them in the expected text.
    DesignerSettings s;
    s.DefaultPath = QStringLiteral("/cd root");
    s.DisplayGrid = true;
    ASSERT_TRUE(SaveDesignerSettings(path(), s));
    // The comparison is byte for byte, so it fixes the CRLF line ends, flags as 1 or 0, colours as
    // signed decimals and the order of keys. An empty icon path still gets its line.
    EXPECT_EQ(readAll(path()), QByteArray("[Option]\r\n"
                                          "GridX=8\r\n"
                                          "GridY=8\r\n"
                                          "BackColor=-16777192\r\n"
                                          "GridColor=255\r\n"
                                          "NColor=255\r\n"
                                          "MColor=255\r\n"
                                          "LColor=255\r\n"
                                          "DisplayGrid=1\r\n"
                                          "SnaptoGrid=0\r\n"
                                          "KeepInForm=0\r\n"
                                          "DesignSound=0\r\n"
                                          "DesignHint=0\r\n"
                                          "Show=1\r\n"
                                          "[Start]\r\n"
                                          "DefaultPath=/cd root\r\n"
                                          "[ExeFile]\r\n"
                                          "ExeFileIcon=\r\n"));
    // And it reads back as it was written.
    const DesignerSettings back = load();
    EXPECT_TRUE(back.DisplayGrid);
    EXPECT_EQ(back.BackColor, Colors::clInfoBk);
    EXPECT_EQ(back.DefaultPath, QStringLiteral("/cd root"));
}

TEST_F(SettingsFile, ASaveKeepsForeignKeysSectionsAndTheFilesOwnSpelling)
{
    writeAll(path(), "[OPTION]\r\n"
                     "Written=by another program\r\n"
                     "gridy=4\r\n"
                     "[Theirs]\r\n"
                     "A=1\r\n"
                     "[start]\r\n"
                     "DEFAULTPATH=/old\r\n");
    // Loading first fills in the keys the file lacks, which is why the save below writes GridX=8
    // although the file never had it.
    DesignerSettings s = load();
    EXPECT_EQ(s.GridY, 4);
    s.GridY = 6;
    s.DefaultPath = QStringLiteral("/new");
    ASSERT_TRUE(SaveDesignerSettings(path(), s));
    // A key already present changes its value in place, so gridy stays above GridX. Missing keys
    // follow at the end of their section in write order, and the missing ExeFile section goes to
    // the end of the file.
    EXPECT_EQ(readAll(path()), QByteArray("[OPTION]\r\n"
                                          "Written=by another program\r\n"
                                          "gridy=6\r\n"
                                          "GridX=8\r\n"
                                          "BackColor=-16777192\r\n"
                                          "GridColor=255\r\n"
                                          "NColor=255\r\n"
                                          "MColor=255\r\n"
                                          "LColor=255\r\n"
                                          "DisplayGrid=0\r\n"
                                          "SnaptoGrid=0\r\n"
                                          "KeepInForm=0\r\n"
                                          "DesignSound=0\r\n"
                                          "DesignHint=0\r\n"
                                          "Show=1\r\n"
                                          "[Theirs]\r\n"
                                          "A=1\r\n"
                                          "[start]\r\n"
                                          "DEFAULTPATH=/new\r\n"
                                          "[ExeFile]\r\n"
                                          "ExeFileIcon=\r\n"));
}

// The desktop's configuration folder of the test, restored afterwards.
class ConfigHome {
public:
    // Both members take the old state before the body overwrites the variable.
    explicit ConfigHome(const QString &path) : m_old(qgetenv("XDG_CONFIG_HOME")), m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", path.toLocal8Bit());
    }
    ~ConfigHome()
    {
        if (m_had)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray m_old;
    // qgetenv returns an empty array for an unset variable as well as for an empty one, so this
    // flag decides between putting the value back and removing the variable.
    bool m_had;
};

// A designer folder the user cannot write (an installed program; here a
// folder stands where the file would, which not even the administrator can
// write over): the settings go to the user's own configuration folder, and
// the next start reads them from there.
TEST_F(SettingsFile, AnUnwritableDesignerFolderKeepsTheSettingsInTheUsersOwnFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Menuloom.ini")));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Declared after the temporary folder, so it is destroyed first and the variable is restored
    // before the folder goes.
    ConfigHome config(home.path());
    const QString own = QDir(home.path()).filePath(QStringLiteral("Menuloom/Menuloom.ini"));
    EXPECT_EQ(userSettingsPath(), own);
    seams::FakeSeams fakes;
    resetAppState();
    resetDesigner();
    designer().loadSettings(dir.path());
    // The fallback path is already chosen by the load, before anything is saved.
    EXPECT_EQ(designer().settingsPath, own);
    designer().settings.GridX = 20;
    EXPECT_TRUE(designer().saveSettings());
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_TRUE(QFileInfo(own).isFile());
    // The reset drops the 20 held in memory, so finding it again below proves that it came from
    // the file; the default would be 8.
    resetDesigner();
    designer().loadSettings(dir.path());
    EXPECT_EQ(designer().settings.GridX, 20);
    EXPECT_TRUE(QFileInfo(path()).isDir());
    // The designer's state is shared by the whole process and this fixture has no TearDown, so the
    // test clears it itself.
    resetDesigner();
}

// Neither the designer's folder nor the user's can take the file: the write
// fails with its reason and shows nothing itself; the caller tells the user.
TEST_F(SettingsFile, AFailedWriteGivesItsReasonAndKeepsTheProjectModified)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Menuloom.ini")));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A file stands where the configuration folder would be.
    const QString blocked = QDir(home.path()).filePath(QStringLiteral("config"));
    // With a plain file at this path, the Menuloom folder cannot be created below it, which blocks
    // the fallback too.
    writeAll(blocked, "x");
    ConfigHome config(blocked);
    seams::FakeSeams fakes;
    resetAppState();
    resetDesigner();
    DesignerContext &d = designer();
    d.loadSettings(dir.path());
    // Set beforehand so that a failed save which cleared the flag would show.
    d.editor.ProjectModified = true;
    d.settings.GridX = 20;
    QString error;
    EXPECT_FALSE(d.saveSettings(&error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Unable to write to "))) << error.toStdString();
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_TRUE(d.editor.ProjectModified);
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Menuloom.ini")}); // no stray sibling left
    resetDesigner();
}

TEST_F(SettingsFile, TheSharedStateSeesTheCdRootAndGrid)
{
    // The step of 0 shows that the shared state receives the clamped value, 2, and not the raw one
    // from the file.
    writeAll(path(), "[Option]\r\nGridX=0\r\nGridY=12\r\n[Start]\r\nDefaultPath=/disc\r\n");
    resetAppState();
    resetDesigner();
    // Loading alone passes the values on to the shared state; no further call is needed.
    designer().loadSettings(dir.path());
    EXPECT_EQ(appState().DesignerSettings.GridX, 2);
    EXPECT_EQ(appState().DesignerSettings.GridY, 12);
    EXPECT_EQ(appState().DesignerSettings.DefaultPath, QStringLiteral("/disc"));
    resetDesigner();
    resetAppState();
}

} // namespace
