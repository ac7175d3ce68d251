// The desktop's shell as the program uses it: opening and printing go to
// the desktop's opener and print command, found on the PATH, and whatever
// of them is missing or refuses is told in a box that names the file or
// address. Stand-ins of xdg-open and lp on a PATH of the test's own record
// what they were given and answer as the desktop's would.
#include "FakeSeams.h"
#include "platform/Seams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class DesktopShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        oldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        // The program's own shell, with the boxes recorded.
        seams::setShell(nullptr);
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    // A stand-in command on the PATH: it notes its arguments, may say
    // something and ends with `code`.
    void command(const QString &name, int code, const QByteArray &says = QByteArray())
    {
        QFile f(QDir(bin.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + QFile::encodeName(log()) + "'\n");
        if (!says.isEmpty())
            f.write("echo '" + says + "' >&2\n");
        f.write("exit " + QByteArray::number(code) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString log() const { return QDir(bin.path()).filePath(QStringLiteral("calls.log")); }
    QStringList calls() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits until the stand-in ran and, when a box is expected, for the
    // box; else a little while, in which a wrong box would show.
    void settle(int calls, bool boxExpected)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return this->calls().size() >= calls; }, 5000));
        if (boxExpected)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !fakes.boxes.shown.isEmpty(); }, 5000));
        else
            QTest::qWait(300);
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const seams::ShownBox &b : fakes.boxes.shown) {
            EXPECT_EQ(b.icon, seams::Icon::Error);
            texts << b.text + QStringLiteral(" / ") + b.caption;
        }
        return texts;
    }

    seams::FakeSeams fakes;
    QTemporaryDir bin;
    QByteArray oldPath;
};

QString box(const char *text, const QString &what, const QString &detail = QString())
{
    const QString t = QString::fromLatin1(text);
    return (detail.isNull() ? t.arg(what) : t.arg(what, detail)) + QStringLiteral(" / ERROR");
}

TEST_F(DesktopShellTest, EveryWayOfOpeningTellsWhatIsMissing)
{
    const QString doc = QStringLiteral("/cd/docs/manual.pdf");
    const QString site = QStringLiteral("https://example.com/a%20b");
    const QString mail = QStringLiteral("mailto:me@example.com");
    struct Case {
        const char *what;
        int opener; // -1: no xdg-open on the PATH, else its exit code
        std::function<bool(seams::Shell &)> open;
        QString target;      // what the opener is given
        QString expectedBox; // "" none
    };
    const Case cases[] = {
        {"document, no opener", -1, [&](seams::Shell &s) { return s.openDocument(doc); }, QString(),
         box(seams::shelltext::NoOpener, doc)},
        {"site, no opener", -1, [&](seams::Shell &s) { return s.openUrl(site); }, QString(),
         box(seams::shelltext::NoOpener, site)},
        {"mail, no opener", -1, [&](seams::Shell &s) { return s.openUrl(mail); }, QString(),
         box(seams::shelltext::NoOpener, mail)},
        // xdg-open ends with 3 when no program is set up for the type, with
        // 4 when the program it found failed.
        {"document, no program for it", 3, [&](seams::Shell &s) { return s.openDocument(doc); }, doc,
         box(seams::shelltext::NoHandler, doc)},
        {"mail, no mail program", 3, [&](seams::Shell &s) { return s.openUrl(mail); }, mail,
         box(seams::shelltext::NoHandler, mail)},
        {"site, opening failed", 4, [&](seams::Shell &s) { return s.openUrl(site); }, site,
         box(seams::shelltext::NoHandler, site)},
        {"document opened", 0, [&](seams::Shell &s) { return s.openDocument(doc); }, doc, QString()},
        {"site opened", 0, [&](seams::Shell &s) { return s.openUrl(site); }, site, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.boxes.shown.clear();
        QFile::remove(log());
        QFile::remove(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
        if (c.opener >= 0)
            command(QStringLiteral("xdg-open"), c.opener, "xdg-open: no method available");
        const bool handed = c.open(seams::shell());
        EXPECT_EQ(handed, c.opener >= 0);
        if (c.opener >= 0)
            settle(1, !c.expectedBox.isEmpty());
        EXPECT_EQ(calls(), c.target.isNull() ? QStringList() : QStringList{c.target});
        EXPECT_EQ(boxTexts(), c.expectedBox.isEmpty() ? QStringList() : QStringList{c.expectedBox});
    }
}

TEST_F(DesktopShellTest, PrintingTellsAMissingOrRefusingPrintCommand)
{
    const QString doc = QStringLiteral("/cd/docs/order form.txt");
    EXPECT_FALSE(seams::shell().printFile(doc));
    EXPECT_EQ(boxTexts(), QStringList{box(seams::shelltext::NoPrinting, doc)});

    fakes.boxes.shown.clear();
    command(QStringLiteral("lp"), 1, "lp: Error - No default destination.");
    EXPECT_TRUE(seams::shell().printFile(doc));
    settle(1, true);
    EXPECT_EQ(calls(), QStringList{QStringLiteral("-- ") + doc});
    EXPECT_EQ(boxTexts(), QStringList{box(seams::shelltext::PrintFailed, doc,
                                          QStringLiteral("lp: Error - No default destination."))});

    fakes.boxes.shown.clear();
    QFile::remove(log());
    command(QStringLiteral("lp"), 0);
    EXPECT_TRUE(seams::shell().printFile(doc));
    settle(1, false);
    EXPECT_EQ(calls().size(), 1);
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

// A program that cannot be started gets one box that names it and why; one
// that starts runs with its arguments in its folder and gets none.
TEST_F(DesktopShellTest, AProgramThatCannotBeStartedIsToldInABox)
{
    QTemporaryDir disc;
    ASSERT_TRUE(disc.isValid());
    const QString missing = QDir(disc.path()).filePath(QStringLiteral("setup/install.sh"));
    QFile text(QDir(disc.path()).filePath(QStringLiteral("readme.sh")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("#!/bin/sh\n");
    text.close();
    text.setPermissions(QFile::ReadOwner | QFile::WriteOwner); // not allowed to run
    for (const QString &program : {missing, text.fileName()}) {
        fakes.boxes.shown.clear();
        EXPECT_FALSE(seams::shell().runProgram(program, {QStringLiteral("-x")}, disc.path())) << program.toStdString();
        ASSERT_EQ(fakes.boxes.shown.size(), 1) << program.toStdString();
        const QString shown = fakes.boxes.shown.first().text;
        EXPECT_TRUE(shown.startsWith(QLatin1Char('"') + program + QStringLiteral("\" cannot be started: ")))
            << shown.toStdString();
        EXPECT_GT(shown.size(), program.size() + 20) << "the reason is said";
        EXPECT_EQ(fakes.boxes.shown.first().caption, QStringLiteral("ERROR"));
    }

    fakes.boxes.shown.clear();
    command(QStringLiteral("setup"), 0);
    EXPECT_TRUE(seams::shell().runProgram(QDir(bin.path()).filePath(QStringLiteral("setup")),
                                          {QStringLiteral("a b"), QStringLiteral("c")}, disc.path()));
    settle(1, false);
    EXPECT_EQ(calls(), QStringList{QStringLiteral("a b c")});
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

} // namespace
