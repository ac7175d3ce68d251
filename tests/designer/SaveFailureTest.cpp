// Saves that fail part-way, pressed by their keys: the error box says why in
// the system's words, the CD root keeps the old project byte for byte, and
// no half-made folder is left beside it. A project folder always takes its
// place together with its marker.
#include "designer/document/DesignerContext.h"
#include "designer/window/MainForm.h"
#include "storage/ProjectModel.h"

#include "DesignerFixture.h"
#include "FakeBuild.h"
#include "DiscSnapshot.h"

#include <QComboBox>
#include <QDirIterator>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace {

// While it lives, no file of this process may grow beyond `bytes`: a write
// past that fails with the system's "File too large", as a full disk fails
// with "No space left on device".
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

class SaveFailure : public DesignerFixture {
public:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        packs = std::make_unique<FakeBuild>("failure", QByteArray(), folder.path());
        LoaderSample sample;
        sample.addDefaultPages();
        startDesigner(sample);
        if (HasFatalFailure())
            return;
        // A first save makes the whole old state: folder, marker, player.
        pressSave(Qt::Key_S);
        ASSERT_TRUE(fakes.boxes.shown.isEmpty()) << fakes.boxes.shown[0].text.toStdString();
        designer().document.setModified(true);
    }
    std::unique_ptr<FakeBuild> packs; // the starter and packs a save lays
    QString inCd(const QString &name) const { return QDir(cd).filePath(name); }

    void pressSave(int key)
    {
        fakes.boxes.shown.clear();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->ComboBox1->setFocus();
        QTest::keyClick(form.get(), Qt::Key(key), Qt::ControlModifier);
    }
};

TEST_F(SaveFailure, TheBoxSaysWhyAndTheOldProjectStaysByteForByte)
{
    ASSERT_EQ(readAll(inCd(QStringLiteral("AutoRunSrc/autorun.pro"))), QByteArray("1\r\n"));
    const struct {
        const char *what;
        std::function<std::unique_ptr<FileSizeLimit>(SaveFailure &)> make;
        int key;
        const char *reason;
    } cases[] = {
        {"a file cannot grow (a full disk)",
         [](SaveFailure &) { return std::make_unique<FileSizeLimit>(64); }, Qt::Key_S,
         "File too large"},
        {"the same for the single executable",
         [](SaveFailure &) { return std::make_unique<FileSizeLimit>(64); }, Qt::Key_M,
         "File too large"},
        {"a folder in the way of autorun.inf",
         [](SaveFailure &t) {
             QFile::remove(t.inCd(QStringLiteral("autorun.inf")));
             QDir().mkdir(t.inCd(QStringLiteral("autorun.inf")));
             return nullptr;
         },
         Qt::Key_S, "a folder of that name is in the way"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QMap<QString, QByteArray> before;
        {
            const auto limit = c.make(*this);
            before = snapshot(cd);
            pressSave(c.key);
        }
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));
        EXPECT_TRUE(fakes.boxes.shown[0].text.contains(QString::fromLatin1(c.reason)))
            << fakes.boxes.shown[0].text.toStdString();
        EXPECT_FALSE(fakes.boxes.shown[0].text.contains(QStringLiteral("Unknown error")));
        const auto after = snapshot(cd);
        EXPECT_EQ(after.keys(), before.keys());
        EXPECT_EQ(after, before);
        EXPECT_TRUE(designer().document.isModified());
        // Put right again for the next case.
        if (QFileInfo(inCd(QStringLiteral("autorun.inf"))).isDir()) {
            QDir(inCd(QStringLiteral("autorun.inf"))).removeRecursively();
            writeAll(inCd(QStringLiteral("autorun.inf")), "[autorun]\r\n");
        }
    }
    // Once nothing is in the way, the save goes through, marker and all.
    pressSave(Qt::Key_S);
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(readAll(inCd(QStringLiteral("AutoRunSrc/autorun.pro"))), QByteArray("1\r\n"));
    EXPECT_FALSE(designer().document.isModified());
}

} // namespace
