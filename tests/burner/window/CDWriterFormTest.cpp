// The writer window on simulated drives, with real clicks and keys: the
// drive and speed lists, burning and saving the write folder, the options
// file, the window without a drive, and that no drive command, listing or
// planning ever runs on the GUI thread.
#include "burner/window/CDWriterForm.h"

#include "../ImageTestSupport.h"
#include "FakeSeams.h"
#include "SimulatedRig.h"
#include "VirtualBurnerClock.h"

#include "burner/AspiBinding.h"
#include "burner/DiscImage.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"
#include "platform/CommonDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include <sys/stat.h>

using namespace burner;

namespace {

// The real file system, with the thread of every listing recorded.
class RecordingLister : public FolderLister {
public:
    bool list(const std::string &folder, std::vector<ListedEntry> &out) override
    {
        // Noted before the call is passed on, so a listing that fails is recorded too.
        note();
        return realFolderLister().list(folder, out);
    }
    bool stat(const std::string &path, ListedEntry &out) override
    {
        note();
        return realFolderLister().stat(path, out);
    }
    std::set<std::thread::id> threads() const
    {
        // Workers may be listing while the test asks, so the set is copied under the lock and the
        // caller gets its own copy.
        std::lock_guard lock(mutex);
        return seen;
    }

private:
    void note()
    {
        std::lock_guard lock(mutex);
        seen.insert(std::this_thread::get_id());
    }
    // Mutable, because threads() is const and still has to lock it.
    mutable std::mutex mutex;
    std::set<std::thread::id> seen;
};

// Threads that carry the program's own name: those the burner starts. Qt
// names its own (the thread pool's, for one), which come and go by
// themselves.
int threadCount()
{
    // A thread may end between the listing of the directory and the reading of its name. The name
    // is then empty and does not match, so the thread is not counted.
    auto comm = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    };
    // A new Linux thread inherits the name of the one that started it, so a thread nobody renamed
    // carries the same name as the process.
    const QByteArray own = comm(QStringLiteral("/proc/self/comm"));
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        n += comm(tasks.filePath(task) + QStringLiteral("/comm")) == own ? 1 : 0;
    return n;
}

// Gives each test simulated drives on a virtual clock, fake dialogs, a temporary folder and, after
// open(), the writer window itself. Drives, options and files are normally prepared first, because
// open() builds the window on `rig` as it then is and reads the options.
class Writer : public ::testing::Test {
protected:
    // Stands first so that it is destroyed last: the drives are built on its clock.
    ScopedVirtualClock virt;
    std::shared_ptr<SimulatedRig> rig = std::make_shared<SimulatedRig>();
    std::vector<std::unique_ptr<SimulatedDrive>> drives;
    std::unique_ptr<AspiBinding> binding;
    std::unique_ptr<TCDWriterForm> form;
    seams::FakeSeams fakes;
    RecordingLister lister;
    QTemporaryDir tmp;

    // With a fixed time zone the date in the label reads the same on any machine.
    void SetUp() override { qputenv("TZ", "UTC"); }
    void TearDown() override
    {
        if (form) {
            // The window is destroyed here and not with the members: `fakes`, `lister` and `tmp`
            // are declared after `form` and would be gone before it. The wait lets a running
            // operation finish first.
            EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isBusy(); }, 20000));
            form.reset();
        }
    }

    QString folder() const { return tmp.filePath(QStringLiteral("cd")); }
    QString options() const { return tmp.filePath(QStringLiteral("Menuloom.ini")); }

    SimulatedDrive &addDrive(SimDriveConfig config = {}, SimMedium medium = SimMedium::CdR,
                             const QString &node = QStringLiteral("sr0"), int host = 0)
    {
        // `drives` owns the drive and the rig gets a plain pointer. The returned reference stays
        // valid when more drives are added, because the vector moves the pointers and not the
        // drives.
        drives.push_back(std::make_unique<SimulatedDrive>(virt.clock, std::move(config)));
        if (medium != SimMedium::None)
            drives.back()->insertBlank(medium);
        rig->addDrive(node, drives.back().get(), host);
        return *drives.back();
    }
    void writeOptions(const QByteArray &text) { writeFile(options(), text); }

    // Makes the window on the rig and opens it on the folder as the publish
    // dialog does; the seam shows it without a modal loop.
    void open()
    {
        QDir().mkpath(folder());
        // The lambda holds its own reference to the rig of this moment. A test that assigns a new
        // `rig` afterwards must call open() again, or the window goes on using the old one.
        binding = std::make_unique<AspiBinding>([r = rig] { return SimulatedRig::rigOf(r); },
                                                std::make_unique<NoAspiManagerLoader>());
        form = std::make_unique<TCDWriterForm>(*binding);
        form->OptionsPath = options();
        form->CD->Now = frozenTime;
        form->CD->setLister(&lister);
        // A real exec() would block the test until the dialog closed. The script shows the window
        // and returns at once, so the test can click on it from its own code.
        fakes.dialogs.script = [](QWidget *dialog, const QString &) {
            dialog->show();
            return 0;
        };
        form->BurnFolder(folder());
        // Opening starts work in the background, the drive list among it. A test that clicked
        // before it ended would meet disabled controls.
        ASSERT_TRUE(idle());
    }
    bool idle()
    {
        // qWaitFor() keeps handling events while it waits. Without that, what the workers report
        // would not reach the window, and it would stay busy until the limit of 20 seconds.
        return QTest::qWaitFor([this] { return !form->isBusy(); }, 20000);
    }
    QStringList lines() const { return form->Memo1->toPlainText().split(QLatin1Char('\n')); }
    bool logged(const QString &line) const { return lines().contains(line); }
    bool waitLogged(const QString &line)
    {
        // The line alone is not enough: the window may still be restoring its buttons when it
        // appears, so the wait goes on until it is idle as well.
        return QTest::qWaitFor([&] { return logged(line); }, 20000) && idle();
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The drive commands and listings all came from other threads.
    void expectNothingOnTheGuiThread()
    {
        // The tests run on the GUI thread, so the id of the calling thread is the one that must
        // not turn up in the drives' logs or among the lister's threads.
        const auto gui = std::this_thread::get_id();
        for (const auto &d : drives)
            for (const SimLogEntry &e : d->log())
                ASSERT_NE(e.thread, gui) << "opcode " << int(e.opcode());
        EXPECT_EQ(lister.threads().count(gui), 0u);
    }
    QByteArray sectors(const SimulatedDrive &d, std::uint32_t count) const
    {
        // Reads the simulated disc directly and not by a command, so neither the command log nor
        // the clock is touched.
        QByteArray out;
        for (std::uint32_t i = 0; i < count; ++i)
            out += d.sector(i);
        return out;
    }
    // isoinfo's "Volume id:" of an image.
    static QString volumeId(const QString &iso)
    {
        QProcess p;
        p.start(QStringLiteral("isoinfo"), {QStringLiteral("-d"), QStringLiteral("-i"), iso});
        p.waitForFinished(20000);
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Volume id:")))
                return line.mid(10).trimmed();
        // Reached when isoinfo is not installed or fails, or when the image has no such line. A
        // comparison then fails with a readable value.
        return QStringLiteral("<none>");
    }
};

TEST_F(Writer, ControlsCaptionsAndHints)
{
    addDrive();
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("CDWriter"));
    EXPECT_EQ(form->size(), QSize(649, 410));
    // Equal minimum and maximum sizes are what makes the window fixed.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Centred in an area of 1024 x 740, which gives the point (187, 165) with integer division.
    EXPECT_EQ(form->pos(), QPoint((1024 - 649) / 2, (740 - 410) / 2));

    struct Caption {
        QPushButton *button;
        const char *text, *hint;
        bool shown;
    };
    // The hidden buttons are checked as well, since their slots still work and are called directly
    // in later tests. Captions and hints are compared to the letter, including the space at the
    // end of "Clear Erase ".
    for (const Caption &c : {Caption{form->Button1, "&Write CD", "", true},
                             Caption{form->Button2, "Save &Image ISO", "", true},
                             Caption{form->Button6, "&Eject", "Eject", true},
                             Caption{form->Button8, "&Abort", "Abort write operation", false},
                             Caption{form->Button9, "&Canel", "Abort write operation", true},
                             Caption{form->Button3, "&Quick Erase", "Quick Erase", false},
                             Caption{form->Button4, "C&lear Erase", "Clear Erase ", false},
                             Caption{form->Button5, "&Load", "Load File", false},
                             Caption{form->Button7, "&Ready", "Is Unit Ready ?", false}}) {
        EXPECT_EQ(c.button->text(), QLatin1String(c.text));
        EXPECT_EQ(c.button->toolTip(), QLatin1String(c.hint)) << c.text;
        EXPECT_EQ(c.button->isVisible(), c.shown) << c.text;
        EXPECT_TRUE(form->rect().contains(c.button->geometry())) << c.text;
    }
    EXPECT_EQ(form->Button8->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(form->Button9->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Write Speed:"));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("Volume Label:"));
    EXPECT_EQ(form->Label4->text(), QStringLiteral("Write Folder:"));
    EXPECT_EQ(form->Label6->text(), QStringLiteral(" CD Progress : "));
    EXPECT_TRUE(form->Memo1->isReadOnly());
    EXPECT_TRUE(form->Edit2->isReadOnly());
    EXPECT_EQ(form->Edit2->text(), folder());
    // This list stays hidden. It holds the full device lines, and its index has to go along with
    // that of the visible drive list.
    EXPECT_FALSE(form->ComboBox1->isVisible());
    // The date and time of the seam's clock.
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("2026-01-02 03:04:05"));
    EXPECT_EQ(lines().first(), QStringLiteral("--- CD Builder ---"));
    EXPECT_EQ(lines().last(), QStringLiteral(" "));
    EXPECT_EQ(form->Timer1->interval(), 500);
}

TEST_F(Writer, ListsTheDrivesWithTheDiscIconAndLongLinesAtTheSameIndex)
{
    addDrive({}, SimMedium::CdR, QStringLiteral("sr0"), 0);
    SimDriveConfig other;
    // Padded to 16 characters, the width of the product field in an INQUIRY reply.
    other.product = "SECOND WRITER   ";
    addDrive(other, SimMedium::CdR, QStringLiteral("sr1"), 1);
    open();
    ASSERT_EQ(form->ComDrive->count(), 2);
    ASSERT_EQ(form->ComboBox1->count(), 2);
    EXPECT_EQ(form->ComDrive->currentIndex(), 0);
    EXPECT_FALSE(form->ComDrive->itemIcon(0).isNull());
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Drive sr0:"));
    EXPECT_EQ(form->ComDrive->toolTip(), form->ComDrive->itemText(0));

    form->ComDrive->setFocus();
    // A real key press and not setCurrentIndex(), so the change takes the same way as a user's and
    // starts the query of the newly chosen drive.
    QTest::keyClick(form->ComDrive, Qt::Key_Down);
    ASSERT_TRUE(idle());
    EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
    // The device is taken from the hidden list by index. If the two lists ever differed in order,
    // the burn would go to another drive than the one shown.
    EXPECT_EQ(form->CD->DeviceId, form->ComboBox1->itemText(1));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Drive sr1:"));
    expectNothingOnTheGuiThread();
}

TEST_F(Writer, WriteIsEnabledOnlyForDrivesThatWriteCdRDvdROrDvdRam)
{
    struct Case {
        std::uint8_t writeBits;
        bool enabled;
    };
    // Each value is a set of write abilities the drive reports. Bits 0x01, 0x10 and 0x20 each
    // suffice, while 0x02, rewriting CDs, does not enable the button by itself.
    for (const Case c : {Case{0x01, true}, Case{0x02, false}, Case{0x10, true}, Case{0x20, true},
                         Case{0x00, false}}) {
        // The window goes before the drives, because through the rig it still points at them. The
        // new rig then makes sure that the drive of the round before is no longer listed.
        form.reset();
        drives.clear();
        rig = std::make_shared<SimulatedRig>();
        SimDriveConfig config;
        config.writeBits = c.writeBits;
        addDrive(config);
        open();
        EXPECT_EQ(form->Button1->isEnabled(), c.enabled) << int(c.writeBits);
        // Saving an image needs no writer, so this button does not depend on what the drive can
        // do.
        EXPECT_TRUE(form->Button2->isEnabled());
    }
}

SimDriveConfig cdR8467()
{
    SimDriveConfig config;
    config.maxWriteSpeed = 8467;
    config.writeSpeeds = {8467, 7056, 5645, 4234, 2822, 1411};
    return config;
}

TEST_F(Writer, SpeedsAreTheOnesTheDriveAppliesEachOnce)
{
    // The lines read the same under a locale with other separators.
    const QLocale before;
    // German groups digits with a dot. The list must still read "8,467", because the text of an
    // entry is parsed again when a speed is chosen.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    addDrive(cdR8467());
    open();
    QLocale::setDefault(before);
    QStringList speeds;
    for (int i = 0; i < form->ComSpeed->count(); ++i)
        speeds << form->ComSpeed->itemText(i);
    // Single speed on a CD is 176.4 KB/s, and 48 times that gives 8467. "Full speed" comes first
    // and the six speeds of the drive follow, each once.
    EXPECT_EQ(speeds, (QStringList{"Full speed", "48X (8,467 KB/s)", "40X (7,056 KB/s)", "32X (5,645 KB/s)",
                                   "24X (4,234 KB/s)", "16X (2,822 KB/s)", "8X (1,411 KB/s)"}));

    // Choosing 8X and writing sets 8 x 177 KB/s; the burn is declined.
    form->ComSpeed->setFocus();
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(form->ComSpeed, Qt::Key_Down);
    ASSERT_EQ(form->ComSpeed->currentText(), QStringLiteral("8X (1,411 KB/s)"));
    // An empty folder would end the burn before the question is asked, so there has to be at least
    // one file.
    writeFile(folder() + "/a.txt", "a");
    fakes.boxes.answers = {seams::Answer::No};
    click(form->Button1);
    ASSERT_TRUE(idle());
    // The speed is worked out from the multiplier and not from the number in brackets: 8 x 177 =
    // 1416, and not 1411.
    EXPECT_EQ(form->CD->WriteSpeed(), 1416);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_FALSE(form->Timer1->isActive());
    expectNothingOnTheGuiThread();
}

TEST_F(Writer, AShrunkenSpeedListKeepsTheIndexOnlyWhileItExists)
{
    addDrive(cdR8467(), SimMedium::CdR, QStringLiteral("sr0"), 0);
    SimDriveConfig slow;
    slow.maxWriteSpeed = 1411;
    slow.writeSpeeds = {1411, 706};
    addDrive(slow, SimMedium::CdR, QStringLiteral("sr1"), 1);
    open();
    // Entry 5 exists in the list of seven. The second drive offers "Full speed" and two speeds,
    // three entries in all, so the index is lost and the choice falls back to 0.
    form->ComSpeed->setCurrentIndex(5);
    form->ComDrive->setFocus();
    QTest::keyClick(form->ComDrive, Qt::Key_Down);
    ASSERT_TRUE(idle());
    ASSERT_EQ(form->ComSpeed->count(), 3);
    EXPECT_EQ(form->ComSpeed->currentIndex(), 0);

    // Index 2 exists in both lists and is kept. It is the position that is carried over and not
    // the speed, so another speed is now selected.
    form->ComSpeed->setCurrentIndex(2);
    QTest::keyClick(form->ComDrive, Qt::Key_Up);
    ASSERT_TRUE(idle());
    ASSERT_EQ(form->ComSpeed->count(), 7);
    EXPECT_EQ(form->ComSpeed->currentIndex(), 2);
}

TEST(WriterSpeeds, SpeedToKBps)
{
    // `kind` decides what the multiplier is worth. With 1, 2 and 3 it is 177 KB/s, so 48X gives
    // 8496. With 5 and 11 it is 1385, so 2.4X gives 3324, the same as in the brackets. Text
    // without a speed gives 0.
    struct Case {
        const char *text;
        std::uint16_t kind;
        int kbps;
    };
    for (const Case c : {Case{"Full speed", 2, 0}, Case{"", 2, 0}, Case{"8X (1,411 KB/s)", 2, 1416},
                         Case{"48X (8,467 KB/s)", 1, 8496}, Case{"2.0X (2,770 KB/s)", 5, 2770},
                         Case{"2.4X (3,324 KB/s)", 11, 3324}, Case{"8X (1,411 KB/s)", 3, 1416}})
        EXPECT_EQ(TCDWriterForm::SpeedToKBps(QString::fromLatin1(c.text), c.kind), c.kbps) << c.text;
}

TEST_F(Writer, ButtonStates)
{
    addDrive();
    open();
    struct Case {
        const char *state;
        bool drive, save, canel;
    };
    // The order of the rows matters, because the states build on each other. "2" comes once after
    // Canel was enabled and once after "3" disabled it, and has to leave it alone both times.
    for (const Case c : {Case{"2", false, true, true}, Case{"3", false, false, false}, Case{"1", true, true, true},
                         Case{"3", false, false, false}, Case{"2", false, true, false}}) {
        form->SetButtonState(QLatin1String(c.state));
        // The casts give the list one element type. Without them a mix of button and combo box
        // pointers could not be deduced.
        for (QWidget *w : {static_cast<QWidget *>(form->Button1), static_cast<QWidget *>(form->Button3),
                           static_cast<QWidget *>(form->Button4), static_cast<QWidget *>(form->Button5),
                           static_cast<QWidget *>(form->Button6), static_cast<QWidget *>(form->Button7),
                           static_cast<QWidget *>(form->ComDrive), static_cast<QWidget *>(form->ComSpeed)})
            EXPECT_EQ(w->isEnabled(), c.drive) << c.state << ' ' << w->objectName().toStdString();
        EXPECT_EQ(form->Button2->isEnabled(), c.save) << c.state;
        // "2" leaves Canel as it was.
        EXPECT_EQ(form->Button9->isEnabled(), c.canel) << c.state;
    }
}

TEST_F(Writer, AnEmptyFolderIsNotBurnedAndNothingIsAsked)
{
    addDrive();
    open();
    // The click returns while the worker is still adding files. The checks that follow see the
    // window in that state, because no events are handled before idle() is called.
    click(form->Button1);
    // While the worker adds, the controls are off and the bar shows busy.
    EXPECT_FALSE(form->Button2->isEnabled());
    EXPECT_FALSE(form->Button9->isEnabled());
    // A progress bar whose minimum and maximum are both 0 shows a moving busy sign. Afterwards the
    // maximum must be something else again.
    EXPECT_EQ(form->pcd->maximum(), 0);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines().mid(lines().size() - 2),
              (QStringList{"--- ADD FILES/DIRS TO CD DONE.", "--- NOTHING TO BURN, ABORTING ..."}));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_TRUE(form->Button2->isEnabled());
    EXPECT_NE(form->pcd->maximum(), 0);
}

TEST_F(Writer, AskBeforeWritingWithTheSizeInMegabytes)
{
    addDrive();
    open();
    writeFile(folder() + "/big.bin", "x");
    // The first, declined run is there to learn how many sectors the session takes with a file of
    // one byte. The loop below starts from that number.
    fakes.boxes.answers = {seams::Answer::No};
    click(form->Button1);
    ASSERT_TRUE(idle());
    // Grow the file until the session is exactly 10,240 sectors (padding
    // to the first file sector goes as the file grows).
    QFile big(folder() + "/big.bin");
    long long bytes = 1;
    for (int tries = 0; tries < 4 && form->CD->SectorsToWrite() != 10240; ++tries) {
        // The file's present sectors plus those still missing from 10240 give its new length. Were
        // the session 400 sectors long with a file of 1 sector, the file would grow to 1 + 9840 =
        // 9841. Since the padding changes as the file grows, one step may miss, and up to four are
        // tried.
        bytes = SectorsOf(bytes) * 2048 + (10240 - form->CD->SectorsToWrite()) * 2048;
        ASSERT_TRUE(big.resize(bytes));
        fakes.boxes.shown.clear();
        // Each run asks again, so the fake needs a new answer each time. The list of boxes is
        // emptied too, so that just the last question is left to check.
        fakes.boxes.answers = {seams::Answer::No};
        click(form->Button1);
        ASSERT_TRUE(idle());
    }
    ASSERT_EQ(form->CD->SectorsToWrite(), 10240);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    // 10240 sectors of 2048 bytes are 20971520 bytes, which is exactly 20 MB of 1048576 bytes.
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("Start Writing 20.00 MB"));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Are you want to burn the CD ?"));
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Question);
    EXPECT_EQ(fakes.boxes.shown[0].buttons, seams::Buttons::YesNo);
    // Declined: nothing was written.
    EXPECT_EQ(drives[0]->countOf(0x2A), 0);
    EXPECT_FALSE(logged(QStringLiteral("--- STARTING BURNCD ON ") + form->CD->DeviceId));
}

TEST_F(Writer, BurnsTheFolderAsItsIsoAndRefusesToCloseMeanwhile)
{
    SimulatedDrive &drive = addDrive();
    writeOptions("[options]\r\nvolumelable=FROM_OPTIONS\r\n");
    writeFile(folder() + "/readme.txt", pattern(5000, 1));
    writeFile(folder() + "/Data/big.bin", pattern(300000, 2));
    writeFile(folder() + "/Data/small.bin", pattern(77, 3));
    // Taken before the window exists, so the count at the end can show that the threads it started
    // have gone.
    const int before = threadCount();
    open();

    // Every close while the burn runs is refused: the title bar, Escape.
    QList<bool> closedDuringBurn;
    QList<int> progress;
    // The handler runs in the middle of the burn, at the moment the line is added, which a test
    // waiting from outside could easily miss. The check for an empty list makes it act once.
    QObject::connect(form->Memo1, &QPlainTextEdit::textChanged, [&] {
        if (form->Memo1->toPlainText().endsWith(QLatin1String("--- FINALIZING TRACK")) && closedDuringBurn.isEmpty()) {
            // Every sector has gone to the drive: a tick of the timer
            // shows the bar full and keeps the timer going.
            form->Timer1Timer();
            // Three values go into one list: the bar's value, its maximum, and whether the timer
            // runs. They are checked after the burn, when a failure can no longer disturb it.
            progress << form->pcd->value() << form->pcd->maximum() << form->Timer1->isActive();
            // close() returns false when the window refuses. Escape gives no result, so for that
            // the test looks at whether the window has disappeared.
            closedDuringBurn << form->close();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &escape);
            closedDuringBurn << !form->isVisible();
        }
    });
    fakes.boxes.answers = {seams::Answer::Yes};
    click(form->Button1);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
    EXPECT_EQ(closedDuringBurn, (QList<bool>{false, false}));
    ASSERT_EQ(progress.size(), 3);
    EXPECT_GT(progress[1], 0);
    EXPECT_EQ(progress[0], progress[1]);
    EXPECT_EQ(progress[2], 1);
    EXPECT_TRUE(logged(QStringLiteral("--- STARTING BURNCD ON ") + form->CD->DeviceId));
    EXPECT_TRUE(logged(QStringLiteral("--- FINALIZING TRACK")));
    EXPECT_EQ(lines().last(), QStringLiteral(" "));
    for (QWidget *w : {static_cast<QWidget *>(form->Button1), static_cast<QWidget *>(form->Button2),
                       static_cast<QWidget *>(form->Button6), static_cast<QWidget *>(form->Button9),
                       static_cast<QWidget *>(form->ComDrive), static_cast<QWidget *>(form->ComSpeed)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(form->Button8->isVisible());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->pcd->value(), form->pcd->maximum());
    // One beep marks the end of a burn. The save below is not part of this count, as the check
    // comes before it.
    EXPECT_EQ(fakes.sound.beeps, 1);
    expectNothingOnTheGuiThread();

    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    EXPECT_TRUE(form->grab().save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath("cdwriter-after-burn.png")));

    // The disc holds what an ISO save of the folder holds, under the label
    // of the options (Edit1 is for ISO files only).
    const QString iso = tmp.filePath("same.iso");
    fakes.common.saveFiles = {iso};
    // Set to the label the disc got from the options, since the label is part of the image and the
    // two could not be equal otherwise. The spaces around it have to be trimmed.
    form->Edit1->setText(QStringLiteral("  FROM_OPTIONS "));
    click(form->Button2);
    // The line of the burn is still in the window, so the end of the save is its second
    // appearance.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().count(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")) == 2; },
                                20000));
    ASSERT_TRUE(idle());
    QFile file(iso);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    ASSERT_GT(saved.size(), 0);
    // Compared as a whole and with EXPECT_TRUE, so that a difference does not print several
    // hundred kilobytes of binary data.
    EXPECT_TRUE(sectors(drive, std::uint32_t(saved.size() / 2048)) == saved);
    EXPECT_EQ(volumeId(iso), QStringLiteral("FROM_OPTIONS"));

    // Once the burn has ended the window closes, and going leaves no
    // thread behind.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_GT(threadCount(), before); // the device worker, at least
    form.reset();
    // Threads end a little after the object that started them, hence the wait. The limit is "at
    // most", because a thread counted at the start may itself have ended by now.
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() <= before; }, 5000))
        << threadCount() << " threads, " << before << " before";
}

// A button as the X server shows it.
QImage shownOnScreen(const QWidget *w)
{
    // Takes the picture from the screen and not from the widget. A widget can be told to draw
    // itself in a way that was not yet on display, and here it matters what the user sees.
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
}
// Pixels of a red text; and of any colour that is no shade of grey.
int redPixels(const QImage &image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison counts as 0 or 1. The limits leave room for the softened edges of
            // letters, whose pixels are mixed with the background.
            red += c.red() >= 160 && c.green() < 90 && c.blue() < 90;
        }
    return red;
}
int colouredPixels(const QImage &image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A grey has equal red, green and blue, so the distance between the largest and the
            // smallest measures how coloured a pixel is. Up to 24 is let through as grey.
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24;
        }
    return coloured;
}

// Calls `then` each time the watched widget becomes disabled, itself or
// through its parent.
class DisabledWatcher : public QObject {
public:
    std::function<void()> then;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event comes for enabling as well as disabling, so the state has to be looked at. As
        // it also reaches a widget whose parent was disabled, watching the button itself is
        // enough.
        if (event->type() == QEvent::EnabledChange && !static_cast<QWidget *>(watched)->isEnabled() && then)
            then();
        return QObject::eventFilter(watched, event);
    }
};

// On the X server: while a burn or an ISO save runs, "Canel" is disabled
// and looks it, grey like the other disabled buttons; before and after, it
// is red. "Abort", shown during the burn, is red and usable.
TEST_F(Writer, OnScreenCanelLooksDisabledWhileABurnOrASaveRuns)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    addDrive();
    writeFile(folder() + "/readme.txt", pattern(5000, 1));
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Waits for the red text and not just for the window: exposure says that the window is on the
    // screen, but not that its content has been drawn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return redPixels(shownOnScreen(form->Button9)) >= 15; }, 5000))
        << "Canel is not red before the burn";

    // The window as the X server shows it each time Canel becomes disabled.
    struct Look {
        int run = 0; // 0 the burn, 1 the ISO save
        QImage canel, write, abort;
    };
    QList<Look> looks;
    int run = 0;
    DisabledWatcher watcher;
    watcher.then = [&] {
        // The state has changed but the screen has not yet. The window is painted at once and the
        // X server given time to catch up, or the picture would still show the enabled button.
        form->repaint();
        QGuiApplication::sync();
        // Abort as it shows while it can be pressed.
        const bool abort = form->Button8->isVisible() && form->Button8->isEnabled();
        // Abort is not on display during a save, so its picture stays empty there and is passed
        // over when the pictures are checked.
        looks.append({run, shownOnScreen(form->Button9), shownOnScreen(form->Button1),
                      abort ? shownOnScreen(form->Button8) : QImage()});
    };
    form->Button9->installEventFilter(&watcher);
    fakes.boxes.answers = {seams::Answer::Yes};
    click(form->Button1);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
    // The watcher sees this variable by reference, so pictures taken from now on count as those of
    // the save.
    run = 1;
    fakes.common.saveFiles = {tmp.filePath("disc.iso")};
    click(form->Button2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().count(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")) == 2; },
                                20000));
    ASSERT_TRUE(idle());
    // From here on the list must not grow, because it is gone through below.
    form->Button9->removeEventFilter(&watcher);

    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    // The darkness of the text, found as the darkest pixel. Three pixels on each side are left
    // out, so that the button's frame is not taken for text.
    auto darkest = [](const QImage &image) {
        int v = 255;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                v = std::min(v, qGray(image.pixel(x, y)));
        return v;
    };
    bool burnSeen = false, saveSeen = false, abortSeen = false;
    for (int i = 0; i < looks.size(); ++i) {
        const Look &look = looks[i];
        SCOPED_TRACE((look.run == 0 ? "burn, look " : "ISO save, look ") + std::to_string(i));
        (look.run == 0 ? burnSeen : saveSeen) = true;
        // Each picture is written to disk, so that a failure can be judged by eye.
        look.canel.save(QDir(QStringLiteral(MENULOOM_SHOT_DIR))
                            .filePath(QStringLiteral("cdwriter-canel-disabled-%1.png").arg(i)));
        EXPECT_EQ(redPixels(look.canel), 0);
        EXPECT_EQ(colouredPixels(look.canel), 0);
        // Its text is drawn as the disabled "Write CD"'s is.
        EXPECT_NEAR(darkest(look.canel), darkest(look.write), 24);
        if (!look.abort.isNull()) {
            abortSeen = true;
            EXPECT_GE(redPixels(look.abort), 15) << "Abort looks disabled during the burn";
        }
    }
    // Without these three checks the test would pass if no picture had been taken at all.
    EXPECT_TRUE(burnSeen);
    EXPECT_TRUE(saveSeen);
    EXPECT_TRUE(abortSeen);
    // Afterwards Canel is red again.
    EXPECT_TRUE(form->Button9->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return redPixels(shownOnScreen(form->Button9)) >= 15; }, 5000));
}

TEST_F(Writer, DestroyedDuringABurnItStopsTheBurnAndLeavesNoThread)
{
    addDrive();
    // Large enough that the burn needs many writes, so destroying the window falls into its
    // course.
    writeFile(folder() + "/Data/big.bin", pattern(2000000, 2));
    const int before = threadCount();
    open();
    bool scheduled = false;
    QObject::connect(form->Memo1, &QPlainTextEdit::textChanged, [&] {
        // Just before the burn starts: the window goes right after.
        if (!scheduled && form->Memo1->toPlainText().contains(QLatin1String("--- STARTING BURNCD ON"))) {
            scheduled = true;
            // The window must not be destroyed inside a signal of its own text box, which would
            // return into a deleted object. The timer of 0 ms runs it after the signal has been
            // dealt with. `scheduled` is needed because the text still contains the line at each
            // later change.
            QTimer::singleShot(0, [&] { form.reset(); });
        }
    });
    fakes.boxes.answers = {seams::Answer::Yes};
    click(form->Button1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form; }, 20000));
    // The destructor has to wait for the burn to stop. At this moment, right after the window has
    // gone, none may be running.
    EXPECT_FALSE(BurnRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() <= before; }, 5000))
        << threadCount() << " threads, " << before << " before";
}

TEST_F(Writer, AbortStopsTheBurnWithItsReason)
{
    SimulatedDrive &drive = addDrive();
    // The writes wait for the click: the writer may run at a higher priority
    // than this thread and would otherwise finish the burn before it.
    std::atomic<bool> abortClicked{false};
    // The hook holds each write back until the click has happened, for at most 2000 x 5 ms = 10
    // seconds, so a click that does not come cannot hang the test. Other opcodes go through
    // without delay.
    drive.setCommandHook([&](int, std::uint8_t opcode) {
        for (int i = 0; opcode == 0x2A && !abortClicked && i < 2000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    writeFile(folder() + "/readme.txt", "x");
    QFile big(folder() + "/big.bin");
    // resize() sets the length without writing data, so 20 MB cost no time and, on most file
    // systems, no space.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(20 * 1024 * 1024));
    big.close();
    open();
    bool clicked = false;
    QObject::connect(form->Memo1, &QPlainTextEdit::textChanged, [&] {
        if (!clicked && form->Memo1->toPlainText().contains(QLatin1String("--- STARTING BURNCD ON"))) {
            clicked = true;
            QTimer::singleShot(0, [&] {
                EXPECT_TRUE(form->Button8->isVisible());
                click(form->Button8);
                EXPECT_FALSE(form->Button8->isVisible());
                // Set after the click has been handled, so the writes go on when the wish to abort
                // is already known.
                abortClicked = true;
            });
        }
    });
    fakes.boxes.answers = {seams::Answer::Yes};
    click(form->Button1);
    // The result is kept and checked later. The writes have to be released and the hook removed
    // first, because it refers to a local variable and a failing ASSERT would leave the test at
    // once.
    const bool ended = waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS DONE WITH ERROR"));
    abortClicked = true;
    drive.setCommandHook({});
    ASSERT_TRUE(ended);
    EXPECT_TRUE(logged(QStringLiteral("--- OPERATION ABORTED BY USER")));
    EXPECT_TRUE(form->Button1->isEnabled());
    // An aborted burn has to leave the window closable like one that succeeded.
    EXPECT_TRUE(form->close());
}

TEST_F(Writer, SavesAnIsoFileUnderTheLabelOfEdit1)
{
    addDrive();
    writeFile(folder() + "/readme.txt", pattern(3000, 4));
    open();
    const QString iso = tmp.filePath("out.iso");
    fakes.common.saveFiles = {iso};
    form->Edit1->setText(QStringLiteral(" MY_DISC "));
    click(form->Button2);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
    ASSERT_EQ(fakes.common.calls.size(), 1);
    // The first save starts beside the CD root, never inside it.
    EXPECT_EQ(fakes.common.calls[0], QStringLiteral("save Please Input ISO File Name|%1|*.ISO *.iso|iso").arg(tmp.path()));
    // The log prints the path in capitals, while the file itself and ISOFileName keep the case the
    // user typed.
    const QString upper = iso.toUpper();
    const QStringList l = lines();
    const int added = l.indexOf(QStringLiteral("--- ADD FILES/DIRS TO ") + upper + QStringLiteral(" DONE."));
    ASSERT_GE(added, 0);
    // value() returns an empty string beyond the end of the list, so a missing line fails the
    // comparison instead of stopping the test.
    EXPECT_EQ(l.value(added + 1), QStringLiteral("--- START BUILDING ") + upper + QStringLiteral(" FILE"));
    EXPECT_EQ(volumeId(iso), QStringLiteral("MY_DISC"));
    EXPECT_EQ(form->CD->ISOFileName, iso);
    // The next save starts at the file of the last one.
    fakes.common.calls.clear();
    click(form->Button2);
    // No wait is needed before this check: the dialog is asked for within the click, ahead of the
    // background work.
    EXPECT_EQ(fakes.common.calls.value(0), QStringLiteral("save Please Input ISO File Name|%1|*.ISO *.iso|iso").arg(iso));
    EXPECT_EQ(drives[0]->countOf(0x2A), 0);
    expectNothingOnTheGuiThread();
}

// The real save dialog opens in the CD root's parent, also after a save
// into the CD root; an image saved there is left out of the next image of
// the folder, with its line.
TEST_F(Writer, TheIsoDialogOpensBesideTheCdRootAndAnImageInsideIsLeftOut)
{
    addDrive();
    writeFile(folder() + "/readme.txt", pattern(3000, 4));
    writeFile(folder() + "/Sub/inner.txt", "inner");
    open();
    // The save dialog as users see it: its folder, then Cancel.
    auto folderOfTheDialog = [&] {
        QString seen = QStringLiteral("(no dialog)");
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                seen = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        poll.start(20);
        // The fake is taken out for this one click. It has to be put back before anything else
        // happens, or the next save would wait for a user.
        seams::setCommonDialogs(nullptr);
        click(form->Button2);
        seams::setCommonDialogs(&fakes.common);
        return seen;
    };
    EXPECT_EQ(folderOfTheDialog(), tmp.path());

    // Two saves into the CD root: the second image does not hold the first.
    const QString iso = folder() + "/disc.iso";
    // The first round creates the image inside the folder. In the second the folder holds it as a
    // file, which is the case of interest.
    for (int round = 0; round < 2; ++round) {
        // Without this the success line of the first round would end the wait of the second at
        // once.
        form->Memo1->clear();
        fakes.common.saveFiles = {iso};
        click(form->Button2);
        // The first round ends in plain success and the second with a line that something was left
        // out, so either of them ends the wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS"))
                                                 || lines().filter(QStringLiteral("LEFT OUT")).size() == 1; },
                                    20000))
            << form->Memo1->toPlainText().toStdString();
        ASSERT_TRUE(idle());
    }
    EXPECT_TRUE(logged(QStringLiteral("--- SKIPING; THE IMAGE FILE BEING SAVED ") + iso))
        << form->Memo1->toPlainText().toStdString();
    EXPECT_EQ(form->CD->ISOFileName, iso);
    auto run = [](const QString &program, const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStandardPaths::findExecutable(program), args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    if (!QStandardPaths::findExecutable(QStringLiteral("isoinfo")).isEmpty()) {
        const QString listed = run(QStringLiteral("isoinfo"), {"-J", "-f", "-i", iso});
        QStringList names = listed.split('\n', Qt::SkipEmptyParts);
        names.sort();
        // The names are read through Joliet and carry the version ";1" of ISO 9660 files. The
        // image's own name is missing, and nothing else is.
        EXPECT_EQ(names, (QStringList{"/Sub", "/Sub/inner.txt;1", "/readme.txt;1"}))
            << listed.toStdString();
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty()) {
        const QString found = run(QStringLiteral("xorriso"), {"-indev", iso, "-find", "/", "-type", "f"});
        EXPECT_FALSE(found.contains(QLatin1String("'/disc.iso'"))) << found.toStdString();
        EXPECT_TRUE(found.contains(QLatin1String("'/readme.txt'"))) << found.toStdString();
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("7z")).isEmpty()) {
        const QString out = tmp.filePath("7z");
        run(QStringLiteral("7z"), {"x", "-y", "-o" + out, iso});
        QStringList names = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        names.sort();
        // 7z unpacks the image as a further reader that shares no code with the writer. The top
        // level holds just the folder and the file.
        EXPECT_EQ(names, (QStringList{"Sub", "readme.txt"}));
    }
    // The dialog still opens beside the CD root, not where the last image went.
    EXPECT_EQ(folderOfTheDialog(), tmp.path());
}

TEST_F(Writer, ASecondBurnWithImportSessionListsOldAndNewFiles)
{
    SimulatedDrive &drive = addDrive();
    // CloseDisc=0 leaves the disc open after the first burn, and ImportSession=1 makes the second
    // take over what is there. The two settings are needed together.
    writeOptions("[Options]\r\nImportSession=1\r\nSessionNo=255\r\nCloseDisc=0\r\n");
    writeFile(folder() + "/first.txt", pattern(100, 1));
    open();
    // One answer for each of the two burns, given in advance.
    fakes.boxes.answers = {seams::Answer::Yes, seams::Answer::Yes};
    click(form->Button1);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
    // The first file is removed from the folder, so it can reach the second session solely by
    // import.
    ASSERT_TRUE(QFile::remove(folder() + "/first.txt"));
    writeFile(folder() + "/second.txt", pattern(200, 2));
    form->Memo1->clear();
    click(form->Button1);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
    int written = 0;
    // A disc that can be appended to also lists the open, empty track at its end. Counting tracks
    // with written sectors leaves it out.
    for (const SimSession &session : drive.sessions())
        for (const SimTrack &track : session.tracks)
            written += track.written > 0 ? 1 : 0;
    EXPECT_EQ(written, 2);
    expectNothingOnTheGuiThread();

    // A second reader on the same binding goes through the disc afresh, so the result does not
    // rest on what the window still has in memory.
    TMyCDB reader(*binding);
    reader.InitAspi(true, QString());
    reader.SelectDevice(reader.DeviceList.value(0));
    reader.NewImage(1000, 100);
    ASSERT_TRUE(reader.ImportSession(255, nullptr));
    QStringList names;
    for (const TFEntry *e : reader.FileTable())
        names << e->JolietName;
    names.sort();
    EXPECT_EQ(names, (QStringList{"first.txt", "second.txt"}));
}

// Names as long as the window writes them (107 characters for a file, 109
// for a folder) fill Joliet records of 218 bytes; the next burn takes them
// over into its session and ends in plain success.
TEST_F(Writer, TheLongestNamesTheWindowWritesAreInTheNextSessionToo)
{
    SimulatedDrive &drive = addDrive();
    writeOptions("[Options]\r\nImportSession=1\r\nSessionNo=255\r\nCloseDisc=0\r\n");
    // 103 + 4 = 107 characters, the longest file name the window accepts. With the version ";1"
    // that makes 109, and at two bytes for each character 218 bytes, the same as the folder name
    // of 109 letters.
    const QString file = QString(103, QLatin1Char('n')) + QStringLiteral(".txt");
    // Cyrillic letters, so the name exists in full in the Joliet tree and does not fit into plain
    // ASCII.
    const QString sub = QString(109, QChar(0x0416));
    writeFile(folder() + "/" + file, pattern(100, 1));
    writeFile(folder() + "/" + sub + "/inner.txt", pattern(100, 2));
    open();
    fakes.boxes.answers = {seams::Answer::Yes, seams::Answer::Yes};
    click(form->Button1);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS"))) << form->Memo1->toPlainText().toStdString();
    ASSERT_TRUE(QFile::remove(folder() + "/" + file));
    ASSERT_TRUE(QDir(folder() + "/" + sub).removeRecursively());
    writeFile(folder() + "/second.txt", pattern(200, 3));
    form->Memo1->clear();
    click(form->Button1);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS"))) << form->Memo1->toPlainText().toStdString();
    EXPECT_FALSE(form->Memo1->toPlainText().contains(QLatin1String("ERROR IMPORTING")));

    const QString xorriso = QStandardPaths::findExecutable(QStringLiteral("xorriso"));
    if (xorriso.isEmpty())
        GTEST_SKIP() << "xorriso is needed to read the disc back";
    // After the loop this is the last track that holds data, which is the second burn. The empty
    // track behind it is passed over.
    SimTrack last;
    for (const SimSession &session : drive.sessions())
        for (const SimTrack &track : session.tracks)
            if (track.written > 0)
                last = track;
    const QString img = tmp.filePath(QStringLiteral("disc.img"));
    {
        QFile f(img);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The image runs from sector 0 to the end of the last track, the gap between the sessions
        // included, since the new session refers to files by their address on the whole disc.
        f.write(sectors(drive, last.start + last.written));
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // In a locale without UTF-8 xorriso could not print the Cyrillic name, and the search below
    // would fail for a reason that has nothing to do with the disc.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    // The Joliet tree of the newest session.
    p.start(xorriso, {"-read_fs", "norock", "-load", "sbsector", QString::number(last.start), "-indev", img,
                      "-find", "/"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString listed = QString::fromUtf8(p.readAllStandardOutput());
    // The quotes and the line end are part of the search, so a name that was cut short or
    // continued does not match.
    for (const QString &path : {"/" + file, "/" + sub + "/inner.txt", QStringLiteral("/second.txt")})
        EXPECT_TRUE(listed.contains("'" + path + "'\n")) << path.toStdString() << "\n" << listed.toStdString();
}

// What the import of the earlier session leaves out (here a name of 110
// characters that another writer put there) is counted like the folder's
// files left out, and the end line says where each kind is named.
TEST_F(Writer, WhatAnImportLeavesOutIsCountedAndTheEndLineSaysWhere)
{
    // Each row gives the exact end line. One entry left out calls for the singular and names one
    // kind of line, two of different kinds call for the plural and name both.
    struct Case {
        bool doc; // a ".doc" of the folder is left out too
        const char *end;
    };
    for (const Case c : {Case{false, "--- WRITE/BURNCD PROCESS DONE; 1 FILE OR FOLDER WAS LEFT OUT "
                                     "(SEE THE \"ERROR IMPORTING SESSION\" LINE ABOVE)"},
                         Case{true, "--- WRITE/BURNCD PROCESS DONE; 2 FILES OR FOLDERS WERE LEFT OUT "
                                    "(SEE THE \"SKIPING\" AND \"ERROR IMPORTING SESSION\" LINES ABOVE)"}}) {
        form.reset();
        drives.clear();
        rig = std::make_shared<SimulatedRig>();
        QDir(folder()).removeRecursively();
        SimulatedDrive &drive = addDrive({}, SimMedium::None);
        // 105 + 4 = 109 characters, and `longer` has 110. The image is made with the shorter name,
        // whose record is then lengthened in the finished file, since the import is to meet a name
        // from another writer.
        const QString name = QString(105, QChar(0x0416)) + QStringLiteral(".txt");
        const QString longer = QString(106, QChar(0x0416)) + QStringLiteral(".txt");
        {
            const QString old = tmp.filePath(QStringLiteral("old"));
            QDir(old).removeRecursively();
            writeFile(old + "/kept.txt", pattern(100, 4));
            writeFile(old + "/" + name, pattern(100, 5));
            TMyCDB maker;
            maker.Now = frozenTime;
            maker.NewImage(1000, 100);
            addFolderItems(maker, old.toStdString());
            bool done = false;
            // Saving runs in the background and reports its end through this callback, which the
            // wait below looks for. The flag lives as long as `maker` does, in the same block.
            maker.OnWriteCd = [&](TMyCDB *, const QString &) { done = true; };
            SaveIsoImage(&maker, tmp.filePath(QStringLiteral("old.iso")));
            ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
            QFile f(tmp.filePath(QStringLiteral("old.iso")));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray image = f.readAll();
            ASSERT_TRUE(lengthenJolietRecord(image, name, longer));
            f.seek(0);
            f.write(image);
            // Closed before the drive loads it, so that nothing is left in a buffer.
            f.close();
            ASSERT_TRUE(drive.loadIsoAsClosedSession(tmp.filePath(QStringLiteral("old.iso")), SimMedium::CdR));
        }
        writeOptions("[Options]\r\nImportSession=1\r\nSessionNo=255\r\n");
        writeFile(folder() + "/new.txt", pattern(10, 6));
        if (c.doc)
            writeFile(folder() + "/report.doc", "doc");
        open();
        fakes.boxes.answers = {seams::Answer::Yes};
        click(form->Button1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QString::fromLatin1(c.end)); }, 20000))
            << form->Memo1->toPlainText().toStdString();
        ASSERT_TRUE(idle());
        const QString text = form->Memo1->toPlainText();
        EXPECT_FALSE(lines().contains(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
        // Three positions fix the order: the error line comes first, the name follows it, and the
        // end line that refers to it stands below both.
        const qsizetype named = text.indexOf(QStringLiteral("ERROR IMPORTING SESSION, FILE NAME LENGTH EXCEEDS 120 CHARS"));
        EXPECT_GE(named, 0) << text.toStdString();
        EXPECT_GT(text.indexOf(longer, named), named) << text.toStdString();
        EXPECT_LT(named, text.indexOf(QString::fromLatin1(c.end)));
    }
}

TEST_F(Writer, AnIsoSaveNeverImportsTheSessionOfTheDiscInTheDrive)
{
    SimulatedDrive &drive = addDrive({}, SimMedium::None);
    {
        const QString old = tmp.filePath("old");
        writeFile(old + "/old.txt", pattern(30000, 9));
        // Built without a binding: making an image file needs no drive.
        TMyCDB maker;
        maker.Now = frozenTime;
        maker.NewImage(1000, 100);
        addFolderItems(maker, old.toStdString());
        bool done = false;
        maker.OnWriteCd = [&](TMyCDB *, const QString &) { done = true; };
        SaveIsoImage(&maker, tmp.filePath("old.iso"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        ASSERT_TRUE(drive.loadIsoAsClosedSession(tmp.filePath("old.iso"), SimMedium::CdR));
    }
    // Import is switched on on purpose. A burn would now take over old.txt, so its absence shows
    // that saving does not follow this option.
    writeOptions("[Options]\r\nImportSession=1\r\nSessionNo=255\r\n");
    writeFile(folder() + "/new.txt", pattern(5000, 3));
    open();
    const QString iso = tmp.filePath("saved.iso");
    fakes.common.saveFiles = {iso};
    click(form->Button2);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
    EXPECT_TRUE(form->Memo1->toPlainText().indexOf(QLatin1String("IMPORTING SESSION")) < 0);
    // The file holds the folder alone, and its bytes are the folder's.
    TMyCDB reader;
    reader.NewImage(1000, 100);
    QFile f(iso);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    ASSERT_TRUE(reader.ImportVolume(
        [&](std::uint32_t lba, std::uint8_t *buffer) {
            // The sector ends at (lba + 1) x 2048, which has to lie within the image. The sum is
            // done in 64 bits, because a damaged address could overflow 32.
            if ((qint64(lba) + 1) * 2048 > image.size())
                return false;
            memcpy(buffer, image.constData() + qint64(lba) * 2048, 2048);
            return true;
        },
        0, nullptr));
    ASSERT_EQ(reader.EntryCount(), 1) << dumpTree(reader).toStdString();
    const TFEntry *e = reader.FileTable()[0];
    EXPECT_EQ(e->JolietName, QStringLiteral("new.txt"));
    // The file starts at its extent times 2048. Just 5000 bytes are compared, as the third and
    // last sector holds 904 bytes of the file and is filled up after them.
    EXPECT_EQ(image.mid(qint64(e->IsoExtent) * 2048, 5000), pattern(5000, 3));
    EXPECT_EQ(drive.countOf(0x28), 0); // nothing was read from the disc
}

TEST_F(Writer, DrivesThatCannotBeOpenedAreLoggedAndTheBoxSaysWhy)
{
    // The drive is created through the first rig, which is then replaced. The object stays in
    // `drives` and is listed again on the new rig, this time with an error on opening.
    SimulatedDrive &d = addDrive();
    (void)d;
    // The node is listed, but this user may not open it.
    rig = std::make_shared<SimulatedRig>();
    rig->addDrive(QStringLiteral("sr0"), drives.back().get(), 0).openError = EACCES;
    open();
    EXPECT_TRUE(logged(QStringLiteral("--- CAN'T OPEN DRIVE sr0 (Permission denied)")))
        << form->Memo1->toPlainText().toStdString();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    const QString text = fakes.boxes.shown[0].text;
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("CD/DVD drives were found, but none could be opened: sr0 (Permission denied).")))
        << text.toStdString();
    // The box also has to say what can be done about it, and not just quote the system's error.
    EXPECT_TRUE(text.contains(QStringLiteral("group that owns the drive nodes"))) << text.toStdString();
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(form->Button2->isEnabled());
    EXPECT_FALSE(form->Button1->isEnabled());
}

TEST_F(Writer, AnOverLongNameIsReportedOnceAndNamesShowNoRawControls)
{
    addDrive();
    // 110 + 4 = 114 characters, above the limit of 107.
    const QString longName = QString(110, QLatin1Char('n')) + QStringLiteral(".txt");
    writeFile(folder() + "/" + longName, "x");
    // The literal is split because a hexadecimal escape takes all the hex digits that follow it,
    // and the "be" of "bell" would belong to it.
    writeFile(folder() + QStringLiteral("/ring\x07" "bell.txt"), "x");
    writeFile(folder() + "/plain.txt", "x");
    open();
    fakes.boxes.answers = {seams::Answer::No};
    click(form->Button1);
    ASSERT_TRUE(idle());
    const QStringList mentions = lines().filter(longName);
    // The list has to equal this single line, so a second mention of the file, from another step
    // of the adding, fails the test.
    EXPECT_EQ(mentions, QStringList{QStringLiteral("--- SKIPING; FILE NAME LENGTH > 107 ") + folder() + "/" + longName})
        << form->Memo1->toPlainText().toStdString();
    EXPECT_TRUE(logged(QStringLiteral("--- RENAMING; INVALID CHARACTERS ") + folder()
                       + QStringLiteral("/ring\\x07bell.txt")))
        << form->Memo1->toPlainText().toStdString();
    // The control character of the name has to appear as the visible text \x07. Line ends are the
    // one exception, since they separate the lines.
    for (QChar c : form->Memo1->toPlainText())
        EXPECT_TRUE(c.unicode() >= 0x20 || c == QLatin1Char('\n')) << int(c.unicode());
}

TEST_F(Writer, ImportedDocEntriesStayFolderFilesAreFiltered)
{
    SimulatedDrive &drive = addDrive({}, SimMedium::None);
    // An earlier session with a ".doc".
    {
        const QString old = tmp.filePath("old");
        writeFile(old + "/report.doc", "doc");
        TMyCDB maker;
        maker.Now = frozenTime;
        maker.NewImage(1000, 100);
        addFolderItems(maker, old.toStdString());
        bool done = false;
        maker.OnWriteCd = [&](TMyCDB *, const QString &) { done = true; };
        SaveIsoImage(&maker, tmp.filePath("old.iso"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        ASSERT_TRUE(drive.loadIsoAsClosedSession(tmp.filePath("old.iso"), SimMedium::CdR));
    }
    writeOptions("[Options]\r\nImportSession=1\r\nSessionNo=255\r\n");
    // Of the two names with this extension in the folder just the lower-case one is dropped: the
    // comparison respects case, so "kept.DOC" stays.
    writeFile(folder() + "/new.doc", "x");
    writeFile(folder() + "/kept.DOC", "x");
    // 104 + 4 = 108 characters, one more than allowed.
    writeFile(folder() + "/" + QString(104, QLatin1Char('m')) + ".txt", "x");
    writeFile(folder() + "/plain.txt", "x");
    open();
    // Declining is enough: the image has been planned by the time the question comes, and its
    // table can be looked at without a burn.
    fakes.boxes.answers = {seams::Answer::No};
    click(form->Button1);
    ASSERT_TRUE(idle());
    QStringList names;
    for (const TFEntry *e : form->CD->FileTable())
        names << e->JolietName;
    names.sort();
    // report.doc comes from the earlier session. The filter applies to the folder's files and must
    // not drop what is already on the disc.
    EXPECT_EQ(names, (QStringList{"kept.DOC", "plain.txt", "report.doc"}))
        << form->Memo1->toPlainText().toStdString();
    const QString skipped = QStringLiteral("--- SKIPING; FILE NAME LENGTH > 107 ") + folder() + "/"
                            + QString(104, QLatin1Char('m')) + ".txt";
    EXPECT_TRUE(logged(skipped)) << form->Memo1->toPlainText().toStdString();
    // The ".doc" of the folder goes too, with its line like every file left
    // out.
    EXPECT_TRUE(logged(QStringLiteral("--- SKIPING; .doc FILE ") + folder() + "/new.doc"))
        << form->Memo1->toPlainText().toStdString();
}

// A disc without some of the folder's files ends with how many and where
// they are named, never with the bare success line; names that differ only
// in case both go onto it.
TEST_F(Writer, ABurnOrSaveThatLeftFilesOutSaysHowMany)
{
    struct Case {
        bool burn;
        bool fifo;
        const char *end;
    };
    // The burn leaves out the .doc and the pipe, the save just the .doc, which covers plural and
    // singular. The two names that differ in case must not add to either count.
    for (const Case c : {Case{true, true, "--- WRITE/BURNCD PROCESS DONE; 2 FILES OR FOLDERS WERE LEFT OUT "
                                          "(SEE THE \"SKIPING\" LINES ABOVE)"},
                         Case{false, false, "--- WRITE/BURNCD PROCESS DONE; 1 FILE OR FOLDER WAS LEFT OUT "
                                            "(SEE THE \"SKIPING\" LINE ABOVE)"}}) {
        form.reset();
        drives.clear();
        rig = std::make_shared<SimulatedRig>();
        QDir(folder()).removeRecursively();
        addDrive();
        writeFile(folder() + "/A.TXT", "upper");
        writeFile(folder() + "/a.txt", "lower");
        writeFile(folder() + "/report.doc", "doc");
        if (c.fifo) {
            // A named pipe is no regular file, and opening one for reading would wait for a
            // writer. It has to be recognised by its type and left alone.
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder() + "/pipe").constData(), 0600), 0);
        }
        open();
        const QString iso = tmp.filePath("left.iso");
        if (c.burn) {
            fakes.boxes.answers = {seams::Answer::Yes};
            click(form->Button1);
        } else {
            fakes.common.saveFiles = {iso};
            click(form->Button2);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QString::fromLatin1(c.end)); }, 20000))
            << form->Memo1->toPlainText().toStdString();
        ASSERT_TRUE(idle());
        const QStringList l = lines();
        EXPECT_FALSE(l.contains(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
        const int end = l.indexOf(QString::fromLatin1(c.end));
        EXPECT_LT(l.indexOf(QStringLiteral("--- SKIPING; .doc FILE ") + folder() + "/report.doc"), end);
        // indexOf() gives -1 for a missing line, and that would satisfy the check before it. The
        // two together say that the line is there and stands above the end line.
        EXPECT_GE(l.indexOf(QStringLiteral("--- SKIPING; .doc FILE ") + folder() + "/report.doc"), 0);
        if (c.fifo) {
            EXPECT_GE(l.indexOf(QStringLiteral("--- SKIPING; NOT A REGULAR FILE ") + folder() + "/pipe"), 0);
        }
        EXPECT_TRUE(l.filter(QStringLiteral("DUPLICATE")).isEmpty()) << l.join('\n').toStdString();
        // The count belongs to one image: a second save of the same folder
        // counts afresh.
        if (!c.burn) {
            // The old end line would fulfil the wait at once. With the window cleared, the same
            // line can come from the second save alone, and a count carried over would read 2.
            form->Memo1->clear();
            fakes.common.saveFiles = {iso};
            click(form->Button2);
            ASSERT_TRUE(QTest::qWaitFor([&] { return logged(QString::fromLatin1(c.end)); }, 20000))
                << form->Memo1->toPlainText().toStdString();
            ASSERT_TRUE(idle());
        }
    }
}

// A file of 4 GiB or more refuses the whole burn or save, and the log says
// so once: no "SKIPING" line, no question, no file.
TEST_F(Writer, AFileOf4GiBRefusesTheBurnOrSaveOnce)
{
    // The burn and the save go through the same check, so both have to give the same single line.
    for (const bool burn : {true, false}) {
        form.reset();
        drives.clear();
        rig = std::make_shared<SimulatedRig>();
        fakes.boxes.shown.clear();
        addDrive();
        writeFile(folder() + "/small.txt", "x");
        const QString huge = folder() + "/huge.bin";
        QFile f(huge);
        // 1 << 32 is 4294967296 bytes, one more than the 32-bit size field of ISO 9660 can hold.
        // resize() sets the length without writing that much.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 32));
        f.close();
        open();
        const QString iso = tmp.filePath("huge.iso");
        if (burn) {
            // A Yes stands ready, so a question that wrongly came up would lead to a burn and be
            // noticed in the drive's log as well as in the list of boxes.
            fakes.boxes.answers = {seams::Answer::Yes};
            click(form->Button1);
        } else {
            fakes.common.saveFiles = {iso};
            click(form->Button2);
        }
        ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS DONE WITH ERROR")));
        EXPECT_EQ(lines().filter(QStringLiteral("huge.bin")),
                  QStringList{QStringLiteral("--- FILE OF 4 GB OR MORE CAN'T BE WRITTEN \"") + huge + "\""})
            << form->Memo1->toPlainText().toStdString();
        EXPECT_TRUE(fakes.boxes.shown.isEmpty()) << burn;
        EXPECT_EQ(drives[0]->countOf(0x2A), 0);
        // No file may be left behind under the chosen name, not even an empty one.
        EXPECT_FALSE(QFileInfo::exists(iso));
        ASSERT_TRUE(QFile::remove(huge));
    }
}

TEST_F(Writer, AFileThatCannotBeOpenedIsSkippedAsInUse)
{
    addDrive();
    open();
    // Listed, but gone by the time it is opened.
    FakeLister gone;
    const std::string base = folder().toStdString() + "/";
    gone.add(base + "here.txt");
    gone.add(base + "gone.txt");
    // Just one of the two listed files is created, so the other is found by the lister and fails
    // when it is opened.
    writeFile(folder() + "/here.txt", "x");
    form->CD->setLister(&gone);
    fakes.boxes.answers = {seams::Answer::No};
    click(form->Button1);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(logged(QStringLiteral("--- SKIPING; FILE IS IN USE ") + folder() + "/gone.txt"));
    ASSERT_EQ(form->CD->EntryCount(), 1);
    EXPECT_EQ(form->CD->FileTable()[0]->JolietName, QStringLiteral("here.txt"));
    // `gone` ends with this test, while the window lives until TearDown(), so the window gets the
    // fixture's lister back.
    form->CD->setLister(&lister);
}

TEST_F(Writer, EjectLogsWhetherTheDriveTookIt)
{
    SimulatedDrive &drive = addDrive();
    open();
    click(form->Button6);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines().last(), QStringLiteral("--- EJECT MEDIUM COMMAND DONE."));
    SimFault refuse;
    refuse.opcode = 0x1B;
    // The commands are counted from the drive's first one, so the next eject is the number so far
    // plus one.
    refuse.nth = drive.countOf(0x1B) + 1;
    refuse.kind = SimFaultKind::Sense;
    refuse.key = 5;
    refuse.asc = 0x24;
    drive.addFault(refuse);
    click(form->Button6);
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines().last(), QStringLiteral("--- EJECT MEDIUM COMMAND FAILED."));
    expectNothingOnTheGuiThread();
}

TEST_F(Writer, LoadAndReadyLogWhatTheDriveSaid)
{
    SimulatedDrive &drive = addDrive();
    open();
    // The button is hidden and cannot be clicked, so its slot is called directly. The same goes
    // for Load further down.
    form->Button7Click();
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines().last(), QStringLiteral("--- DRIVE IS READY"));
    drive.removeMedium();
    form->Button7Click();
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines().last(), QStringLiteral("--- DRIVE IS NOT READY "));
    form->Button5Click();
    ASSERT_TRUE(idle());
    EXPECT_EQ(lines().last(), QStringLiteral("--- LOAD MEDIUM COMMAND DONE."));
    expectNothingOnTheGuiThread();
}

TEST_F(Writer, TheHiddenEraseButtonsAskFirstAndEraseOnlyWhatCanBeErased)
{
    struct Case {
        SimMedium medium;
        bool full;
        const char *box;
        const char *caption;
        bool erased;
    };
    for (const Case c :
         {Case{SimMedium::CdR, false, "Disc is not Erasable", "Error", false},
          Case{SimMedium::CdR, true, "Disc is not Erasable", "Error", false},
          Case{SimMedium::CdRw, false, "All Data on the CD will be lost", "Want to Quick Erase the Disc ?", true},
          Case{SimMedium::CdRw, true, "All Data on the CD will be lost",
               "Want to Complete Erase the Disc ? (may take 10-70 mins)", true}}) {
        form.reset();
        drives.clear();
        rig = std::make_shared<SimulatedRig>();
        addDrive({}, c.medium);
        open();
        // Only the boxes of the erase are of interest, so whatever opening the window showed is
        // dropped.
        fakes.boxes.shown.clear();
        fakes.boxes.answers = {seams::Answer::Yes};
        const int beeps = fakes.sound.beeps;
        // A conditional used as a statement: it calls one slot or the other.
        c.full ? form->Button4Click() : form->Button3Click();
        ASSERT_TRUE(idle());
        ASSERT_EQ(fakes.boxes.shown.size(), 1) << c.caption;
        EXPECT_EQ(fakes.boxes.shown[0].text, QLatin1String(c.box));
        EXPECT_EQ(fakes.boxes.shown[0].caption, QLatin1String(c.caption));
        if (c.erased) {
            // Enter alone answers No.
            EXPECT_TRUE(fakes.boxes.shown[0].hasDefault);
            // A stray press of Enter must not erase a disc, so the default has to be No and must
            // be set expressly.
            EXPECT_EQ(fakes.boxes.shown[0].defaultButton, seams::Answer::No);
            // The beep and the log are checked after this line, as they belong to the end of the
            // erasing, which goes on after the question was answered.
            ASSERT_TRUE(waitLogged(QStringLiteral("--- ERASE PROCESS DONE"))) << form->Memo1->toPlainText().toStdString();
            EXPECT_EQ(fakes.sound.beeps, beeps + 1);
            EXPECT_FALSE(form->Timer1->isActive());
            EXPECT_EQ(drives[0]->countOf(0xA1), 1); // BLANK
        } else {
            EXPECT_EQ(drives[0]->countOf(0xA1), 0);
        }
        expectNothingOnTheGuiThread();
    }
}

TEST_F(Writer, WithoutADriveOnlyTheIsoSaveIsLeft)
{
    writeFile(folder() + "/readme.txt", pattern(3000, 4));
    // No drive was added, so the rig is empty.
    open();
    // A machine without a drive: told so, and that an image can be saved.
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text,
              QStringLiteral("No CD or DVD writer was found on this computer. "
                             "You can still save the disc as an ISO image file."));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("No writer"));
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Information);
    // Called before and after the save: ending an operation restores the buttons, and without a
    // drive it must not switch on those that need one.
    auto expectState2 = [&] {
        EXPECT_TRUE(form->Button2->isEnabled());
        for (QWidget *w : {static_cast<QWidget *>(form->Button1), static_cast<QWidget *>(form->Button6),
                           static_cast<QWidget *>(form->ComDrive), static_cast<QWidget *>(form->ComSpeed)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    };
    expectState2();
    const QString iso = tmp.filePath("nodrive.iso");
    fakes.common.saveFiles = {iso};
    click(form->Button2);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
    EXPECT_TRUE(QFileInfo(iso).size() > 0);
    expectState2();
}

// Without a drive the options still act on the ISO save: a bootable image
// without Joliet, under the cache size asked for, as independent readers
// see it.
TEST_F(Writer, WithoutADriveTheOptionsMakeABootableIso)
{
    for (const char *program : {"isoinfo", "xorriso", "7z"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            GTEST_SKIP() << program << " not installed";
    // 1474560 bytes are 2880 sectors of 512, the size of a 1.44 MB floppy disk. This is the size
    // that makes 7z name the extracted image Boot-1.44M.img.
    const QByteArray boot = pattern(1474560, 5);
    const QString bootFile = tmp.filePath("boot.img");
    writeFile(bootFile, boot);
    writeOptions("[Options]\r\nJolietFS=0\r\nBootable=1\r\nBootImage=" + bootFile.toUtf8()
                 + "\r\nCacheSize=3000000\r\nVolumeLable=FROM_OPTIONS\r\n");
    writeFile(folder() + "/readme.txt", pattern(3000, 4));
    open();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("No writer"));
    EXPECT_FALSE(form->CD->JolietFileSystem);
    EXPECT_TRUE(form->CD->Bootable);
    // The cache is rounded down to whole sectors: 3000000 % 2048 is 1728, which leaves 2998272.
    EXPECT_EQ(form->CD->CacheSize(), 3000000 - 3000000 % 2048);
    EXPECT_EQ(form->CD->IdVolume, QStringLiteral("FROM_OPTIONS"));

    const QString iso = tmp.filePath("boot.iso");
    fakes.common.saveFiles = {iso};
    click(form->Button2);
    ASSERT_TRUE(waitLogged(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS")));
    auto run = [](const QString &program, const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStandardPaths::findExecutable(program), args);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString torito = run(QStringLiteral("xorriso"), {"-indev", iso, "-report_el_torito", "plain"});
    EXPECT_FALSE(torito.contains(QLatin1String("No El Torito"))) << torito.toStdString();
    EXPECT_TRUE(torito.contains(QLatin1String("El Torito boot img :   1  BIOS  y"))) << torito.toStdString();
    const QString info = run(QStringLiteral("isoinfo"), {"-d", "-i", iso});
    EXPECT_TRUE(info.contains(QLatin1String("El Torito"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("NO Joliet present"))) << info.toStdString();
    // The Edit1 label names the image, as on every ISO save.
    EXPECT_EQ(volumeId(iso), form->Edit1->text().trimmed().replace(QRegularExpression("[^A-Z0-9_]"), "_"));
    const QString out = tmp.filePath("7z");
    run(QStringLiteral("7z"), {"x", "-y", "-o" + out, iso});
    QFile extracted(out + "/[BOOT]/Boot-1.44M.img");
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly)) << QDir(out + "/[BOOT]").entryList().join(' ').toStdString();
    EXPECT_TRUE(extracted.readAll() == boot);
}

// A drive the system lists but this user cannot open is not "no writer":
// the box says why it could not be used, and the ISO save is still left.
TEST_F(Writer, ADriveThatCannotBeOpenedIsNamedAndTheIsoSaveIsLeft)
{
    // No drive object is needed behind the node, because opening it fails first.
    rig->addDrive(QStringLiteral("sr0"), nullptr, 0).openError = EACCES;
    open();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(
        QStringLiteral("CD/DVD drives were found, but none could be opened: sr0 (Permission denied).")))
        << fakes.boxes.shown[0].text.toStdString();
    EXPECT_TRUE(form->Button2->isEnabled());
    EXPECT_FALSE(form->Button1->isEnabled());
}

// The text of an options file and the settings it has to lead to. `session` is 0 when nothing is
// to be imported, and `cache` is in bytes.
struct OptionCase {
    const char *ini;
    bool finalize, joliet, testWrite, opc, eject, bootable;
    int session, cache;
    const char *volume;
};

class WriterOptions : public Writer, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(WriterOptions, ReadLikeWindowsProfiles)
{
    const OptionCase c = GetParam();
    open();
    // Written after open() and read again by hand, so each row starts from a window that was
    // opened without an options file.
    writeOptions(c.ini);
    // A value that no default would give. If it is still there afterwards, a missing key leaves
    // the label as it was.
    form->CD->IdVolume = QStringLiteral("BEFORE");
    form->ReadOptions();
    EXPECT_EQ(form->CD->FinalizeDisc, c.finalize);
    EXPECT_EQ(form->CD->JolietFileSystem, c.joliet);
    EXPECT_EQ(form->CD->TestWrite, c.testWrite);
    EXPECT_EQ(form->CD->PerformOPC, c.opc);
    EXPECT_EQ(form->EjectAfterWrite, c.eject);
    EXPECT_EQ(form->CD->Bootable, c.bootable);
    EXPECT_EQ(form->ImportSessionNumber, c.session);
    EXPECT_EQ(form->CD->CacheSize(), c.cache);
    EXPECT_EQ(form->CD->IdVolume, QLatin1String(c.volume));
}

// Section and key names are matched without regard to case. CloseDisc=2 counts as on and $0 is
// read as a hexadecimal 0. SessionNo=259 keeps its low byte, 3. A cache of 1000000 is raised to
// 2097152, and 5000001 is rounded down to 2441 sectors, 4999168 bytes. SessionNo without
// ImportSession has no effect.
INSTANTIATE_TEST_SUITE_P(
    Keys, WriterOptions,
    ::testing::Values(
        OptionCase{"", false, true, false, false, false, false, 0, 4194304, "BEFORE"},
        OptionCase{"[OPTIONS]\r\ncLoSeDiSc=1\r\njolietfs=0\r\nTESTWRITE=1\r\nperformopc=1\r\nejectdisc=1\r\n"
                   "bootable=1\r\nVOLUMELABLE=Disc\r\n",
                   true, false, true, true, true, true, 0, 4194304, "Disc"},
        // A word is no number: the default stays.
        OptionCase{"[Options]\r\nCloseDisc=True\r\nJolietFS=False\r\nEjectDisc=yes\r\n", false, true, false, false,
                   false, false, 0, 4194304, "BEFORE"},
        OptionCase{"[Options]\r\nCloseDisc=2\r\nJolietFS=$0\r\nCacheSize=1000000\r\n", true, false, false, false,
                   false, false, 0, 2097152, "BEFORE"},
        OptionCase{"[Options]\r\nImportSession=0\r\nSessionNo=3\r\n", false, true, false, false, false, false, 0,
                   4194304, "BEFORE"},
        OptionCase{"[Options]\r\nImportSession=1\r\nSessionNo=259\r\nCacheSize=5000001\r\n", false, true, false,
                   false, false, false, 3, 4999168, "BEFORE"},
        OptionCase{"[Other]\r\nCloseDisc=1\r\n", false, true, false, false, false, false, 0, 4194304, "BEFORE"}));

TEST(WriterOptionsFile, IsMenuloomIniInTheConfigurationFolder)
{
    // Built from Qt's generic configuration folder, so the test holds on any machine and for any
    // user.
    EXPECT_EQ(TCDWriterForm::defaultOptionsPath(),
              QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                  .filePath(QStringLiteral("Menuloom.ini")));
}

} // namespace
