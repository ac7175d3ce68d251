// The about box on a real X server: below its panel a group box holds the
// links to the guide, what's new and the licences, each with its line of
// text; a click opens the file through the desktop, and a file that is
// missing gets a box that says so (one that nothing opens is told by the
// desktop's shell).
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/InfoForms.h"
#include "designer/window/MainForm.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AboutBoxOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        LoaderSample sample;
        sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("About"), 300, 200);
        writeDisc(sample);
        writeSettings("[Option]\r\n");
        showDesigner(QSize(), Shown::Exposed);
        if (HasFatalFailure())
            return;
        const QDir beside(designer().designerFolder);
        ASSERT_TRUE(beside.mkpath(QStringLiteral("help")));
        ASSERT_TRUE(beside.mkpath(QStringLiteral("licences")));
        for (const char *file : {"help/index.html", "Info.rtf"}) {
            QFile f(beside.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    }
    // Runs the about box from its menu item; `act` works in the shown box.
    void runAbout(const std::function<void(TAboutForm *)> &act)
    {
        fakes.dialogs.script = [&](QWidget *dialog, const QString &) {
            auto *about = qobject_cast<TAboutForm *>(dialog);
            if (!about)
                return 0;
            about->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
            act(about);
            about->hide();
            return 0;
        };
        form->action(QStringLiteral("About1"))->trigger();
    }
    // A click where the link is drawn: the window says what lies there.
    static void clickLink(TAboutForm *about, QLabel *link)
    {
        const QPoint at = link->mapTo(about, QPoint(4, link->height() / 2));
        QWidget *under = about->childAt(at);
        EXPECT_EQ(under, link) << link->objectName().toStdString();
        if (under)
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(about, at));
    }
    QString beside(const char *name) const
    {
        return QDir(designer().designerFolder).filePath(QString::fromLatin1(name));
    }
};

TEST_F(AboutBoxOnScreen, TheGroupBoxLinksOpenTheGuideWhatsNewAndLicences)
{
    runAbout([&](TAboutForm *about) {
        const struct {
            QLabel *link;
            const char *caption;
            const char *target;
        } links[] = {
            {about->GuideLink, "Menuloom Help", "help/index.html"},
            {about->WhatsNewLink, "What's new", "Info.rtf"},
            {about->LicencesLink, "Licences", "licences"},
        };
        for (const auto &l : links) {
            SCOPED_TRACE(l.caption);
            ASSERT_TRUE(l.link);
            EXPECT_EQ(l.link->text(), QString::fromLatin1(l.caption));
            // In the group box, with a line of its own below it.
            EXPECT_EQ(l.link->parentWidget(), about->GroupBox1);
            const auto *line = about->GroupBox1->findChild<QLabel *>(l.link->objectName() + QStringLiteral("Text"));
            ASSERT_TRUE(line);
            EXPECT_FALSE(line->text().isEmpty());
            EXPECT_GE(line->y(), l.link->geometry().bottom());
            EXPECT_TRUE(about->GroupBox1->rect().contains(line->geometry()));
            EXPECT_EQ(l.link->cursor().shape(), Qt::PointingHandCursor);
            fakes.shell.calls.clear();
            clickLink(about, l.link);
            ASSERT_EQ(fakes.shell.calls.size(), 1);
            EXPECT_EQ(fakes.shell.calls[0].kind, QStringLiteral("open"));
            EXPECT_EQ(fakes.shell.calls[0].target, beside(l.target));
        }
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
        const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
        QDir().mkpath(dir);
        const QRect outer = about->frameGeometry();
        QGuiApplication::primaryScreen()
            ->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height())
            .save(QDir(dir).filePath(QStringLiteral("about-box.png")));

        // Nothing on the desktop opens the guide: the desktop's shell says
        // so in its own box (the recording shell shows none), and the about
        // box adds no second one.
        fakes.shell.result = false;
        clickLink(about, about->GuideLink);
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
        // What's new is not there: the desktop is not asked, a box says so.
        fakes.shell.result = true;
        fakes.shell.calls.clear();
        ASSERT_TRUE(QFile::remove(beside("Info.rtf")));
        clickLink(about, about->WhatsNewLink);
        EXPECT_TRUE(fakes.shell.calls.isEmpty());
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("What's new cannot be opened: \"%1\" does not exist.")
                                                 .arg(QDir::toNativeSeparators(beside("Info.rtf"))));
        EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
    });
}

} // namespace
