/*
 * Runs the dialog that burns a folder to a disc or saves it as an ISO image, and that ejects and
 * erases discs. Device work goes through runJob: a first function runs on the worker and fills a
 * shared result, then a second one runs on the window's thread and updates the controls from it.
 * Burns and saves then continue on threads of their own, while Timer1 polls their progress and
 * CDWriteDone or CDEraseDone closes the run. Three things keep the window open and consistent
 * meanwhile: the count of open jobs, m_running and the burner's own erasing state. FormShow has to
 * bind the drive layer and read the options before the buttons are of use, and each image is built
 * in the order new image, folder, preparation, write.
 */
#include "burner/window/CDWriterForm.h"

#include "burner/AspiBinding.h"
#include "burner/BuiltinSptiLayer.h"
#include "burner/DiscImage.h"
#include "burner/Erasing.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"
#include "platform/CommonDialogs.h"
#include "platform/Fonts.h"
#include "platform/Seams.h"
#include "storage/IniFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>

#ifndef MENULOOM_SUPPORT_MAIL
// The build may define its own address; this one is the fallback, shown by FormShow when the drive
// layer fails to start and names no drive it could not open.
#define MENULOOM_SUPPORT_MAIL "support@example.com"
#endif

namespace {

// Pixel size of the client area, used for the fixed window size, the panel and the centring in
// ShowModal. The control positions in build() are absolute, so a change here needs those moved as
// well.
const int kClientWidth = 649;
const int kClientHeight = 410;
const QString kOptions = QStringLiteral("Options");

// Numbers in the window use "," between thousands and "." before the
// decimals, whatever the desktop's locale.
const QLocale &numbers()
{
    // Built once on first use. It is called from the device worker as well as from the window,
    // which is sound because initialisation of a function's static is thread-safe. The "." it
    // prints matters: SpeedToKBps reads the factor back with the C locale.
    static const QLocale c(QLocale::English, QLocale::UnitedStates);
    return c;
}

// The eject glyph: a triangle over a bar.
QIcon ejectGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    const QPointF triangle[3] = {{8, 2}, {14, 9}, {2, 9}};
    p.drawPolygon(triangle, 3);
    p.drawRect(QRectF(2, 11, 12, 3));
    return QIcon(pixmap);
}

// Whether a file can be opened for reading (others may have it open too).
bool readable(const std::string &path)
{
    // Any failure to open counts, a missing permission as much as a vanished file. The descriptor
    // is closed at once, so the answer holds only for this moment.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The group that owns a drive's node, or the empty text.
QString groupOfNode(const QString &node)
{
    // The node is a bare name under /dev, so "sr0" becomes "/dev/sr0".
    struct stat st {};
    const QByteArray path = QByteArrayLiteral("/dev/") + node.toLocal8Bit();
    if (::stat(path.constData(), &st) != 0)
        return QString();
    struct group grp {};
    struct group *found = nullptr;
    std::vector<char> buffer(4096);
    // Three outcomes give the empty text: an error, a group entry that does not fit the 4096
    // bytes, and a group id without an entry, where the call succeeds but leaves found null. The
    // name points into the local buffer, so it is copied into a QString before returning.
    if (::getgrgid_r(st.st_gid, &grp, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString();
    return QString::fromLocal8Bit(found->gr_name);
}

// The box for a machine whose drives were all found but none could be
// opened: which, why, and what to do when the user may not use them.
QString unopenedDrivesText(const QList<burner::SptiOpenFailure> &failures)
{
    // Every failed drive is listed with its reason, but advice on groups is added only if at least
    // one failed for lack of permission. The group named is the first one that could be looked up
    // among those drives.
    QStringList drives;
    bool denied = false;
    QString group;
    for (const burner::SptiOpenFailure &f : failures) {
        // Node names are escaped because this text goes to a message box and so does not pass
        // through log(), which escapes what reaches the memo.
        drives << escapeControls(f.node) + QStringLiteral(" (") + f.reason + QLatin1Char(')');
        if (f.error == EACCES || f.error == EPERM) {
            denied = true;
            if (group.isEmpty())
                group = groupOfNode(f.node);
        }
    }
    QString text = QStringLiteral("CD/DVD drives were found, but none could be opened: ")
                   + drives.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (denied)
        text += group.isEmpty()
                    ? QStringLiteral("\n\nYour user may not use them. Ask for it to be added to the "
                                     "group that owns the drive nodes, then log in again.")
                    : QStringLiteral("\n\nYour user may not use them: it is not in the group \"%1\" "
                                     "that owns the drive nodes. Ask for it to be added to that "
                                     "group, then log in again.")
                          .arg(group);
    return text;
}

} // namespace

// Uses the shared drive binding. The burner and m_binding must refer to the same one, because
// FormShow binds through the burner and then asks m_binding why nothing was bound.
TCDWriterForm::TCDWriterForm(QWidget *parent)
    : QDialog(parent), CD(std::make_unique<TMyCDB>()), m_binding(&burner::aspiBinding())
{
    build();
}

// Takes the binding from the caller. Only its address is kept and the device worker reads it in
// FormShow, so it must outlive the window.
TCDWriterForm::TCDWriterForm(burner::AspiBinding &binding, QWidget *parent)
    : QDialog(parent), CD(std::make_unique<TMyCDB>(binding)), m_binding(&binding)
{
    build();
}

TCDWriterForm::~TCDWriterForm()
{
    // The job under way finishes first; then the end events must not reach
    // a window that is going away.
    m_worker.stop();
    // These callbacks capture this window, so they are cleared before the wait below delivers the
    // burner's pending events; otherwise an end event would run CDWriteDone on a window half taken
    // down.
    CD->OnWriteCd = nullptr;
    CD->OnTrack = nullptr;
    CD->OnCreateFile = nullptr;
    disconnect(CD.get(), nullptr, this, nullptr);
    // BurnRunning() is asked without naming a window, so m_running is what ties the burn to this
    // one. An idle window leaves a burn started elsewhere alone.
    if (m_running && BurnRunning()) {
        // A burn or save still running is stopped; its threads end on
        // their own and post their end to the burner, which is still here.
        AbortBurn(CD.get());
        QElapsedTimer waited;
        waited.start();
        // The wait is limited to 60 seconds. Only events addressed to the burner are delivered, so
        // no click or paint reaches this window in the meantime. The 5 ms sleep keeps the loop
        // from using a whole processor.
        while (BurnRunning() && waited.elapsed() < 60000) {
            QCoreApplication::sendPostedEvents(CD.get());
            QThread::msleep(5);
        }
        // Once more after the loop: the end may have been posted between the last delivery and the
        // moment BurnRunning() turned false.
        QCoreApplication::sendPostedEvents(CD.get());
    }
    // An erase is waited for without a limit and is not aborted.
    if (EraseThread())
        EraseThread()->WaitFor();
}

QString TCDWriterForm::defaultOptionsPath()
{
    // The file lies in the user's general configuration folder. build() stores this path in
    // OptionsPath, and ReadOptions opens whatever OptionsPath holds at that time.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Menuloom.ini"));
}

void TCDWriterForm::build()
{
    setObjectName(QStringLiteral("CDWriter"));
    setWindowTitle(QStringLiteral("CDWriter"));
    // A single border: system menu and minimise, no maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    installFontSubstitutes();
    QFont face(QStringLiteral("MS Sans Serif"));
    // The size is given in pixels, not points, so that the text keeps its proportion to the
    // controls, which are also placed in pixels.
    face.setPixelSize(11);
    setFont(face);
    setFixedSize(kClientWidth, kClientHeight);
    OptionsPath = defaultOptionsPath();

    // Every control sits on one panel, which is disabled while the device
    // worker runs a job; each control keeps its own state beneath.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel"));
    m_panel->setGeometry(0, 0, kClientWidth, kClientHeight);

    // Both helpers set the object name as well as the text, so that each control can be found by
    // name. They create the control on m_panel, which is what makes updateBusy and enableAll reach
    // it.
    auto label = [this](const char *name, const QString &text, int x, int y, int w) {
        auto *l = new QLabel(text, m_panel);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(x, y, w, 21);
        return l;
    };
    auto button = [this](const char *name, const QString &text, const QString &hint, int x, int y) {
        auto *b = new QPushButton(text, m_panel);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, 129, 27);
        b->setToolTip(hint);
        // Push buttons in a QDialog are auto-default, so Enter in the label field would press one
        // of them, possibly the one that writes. Switching this off leaves Enter without a button.
        b->setAutoDefault(false);
        return b;
    };

    Label1 = label("Label1", QStringLiteral("Drive:"), 8, 10, 84);
    ComDrive = new QComboBox(m_panel);
    ComDrive->setObjectName(QStringLiteral("ComDrive"));
    ComDrive->setGeometry(96, 8, 400, 24);
    ComDrive->setIconSize(QSize(16, 16));
    // A hidden twin of ComDrive. ComDrive shows the readable drive line and this box holds the
    // device line at the same index, which is the text SelectDevice gets. The two lists must
    // therefore be filled in the same order.
    ComboBox1 = new QComboBox(m_panel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(96, 8, 400, 24);
    ComboBox1->hide();

    Label2 = label("Label2", QStringLiteral("Write Speed:"), 8, 42, 84);
    ComSpeed = new QComboBox(m_panel);
    ComSpeed->setObjectName(QStringLiteral("ComSpeed"));
    ComSpeed->setGeometry(96, 40, 170, 24);

    Label3 = label("Label3", QStringLiteral("Volume Label:"), 278, 42, 76);
    Edit1 = new QLineEdit(m_panel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(356, 40, 140, 24);

    Label4 = label("Label4", QStringLiteral("Write Folder:"), 8, 74, 84);
    Edit2 = new QLineEdit(m_panel);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(96, 72, 400, 24);
    Edit2->setReadOnly(true);
    // A read-only field still has the white base of an editable one, so the base colour is set to
    // grey to show that the folder cannot be typed.
    QPalette silver = Edit2->palette();
    silver.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    Edit2->setPalette(silver);

    Memo1 = new QPlainTextEdit(m_panel);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 104, 488, 264);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    Label6 = label("Label6", QStringLiteral(" CD Progress : "), 8, 380, 84);
    pcd = new QProgressBar(m_panel);
    pcd->setObjectName(QStringLiteral("pcd"));
    pcd->setGeometry(96, 380, 545, 21);
    pcd->setTextVisible(false);
    // This range is only the idle state. During a burn or a save the maximum is the number of
    // sectors, for an erase it is 100, and while an image is being prepared both ends are 0.
    pcd->setRange(0, 100);
    pcd->setValue(0);

    const int bx = 512;
    Button1 = button("Button1", QStringLiteral("&Write CD"), QString(), bx, 8);
    Button2 = button("Button2", QStringLiteral("Save &Image ISO"), QString(), bx, 42);
    Button6 = button("Button6", QStringLiteral("&Eject"), QStringLiteral("Eject"), bx, 76);
    Button6->setIcon(ejectGlyph());
    Button8 = button("Button8", QStringLiteral("&Abort"), QStringLiteral("Abort write operation"), bx, 110);
    Button9 = button("Button9", QStringLiteral("&Canel"), QStringLiteral("Abort write operation"), bx, 341);
    // The red buttons keep the desktop's sans face, in red while they can
    // be pressed; disabled (while a burn or a save runs) they are greyed as
    // every disabled button is.
    for (QPushButton *red : {Button8, Button9}) {
        QFont sans = QApplication::font();
        red->setFont(sans);
        QPalette pal = red->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::ButtonText, Qt::red);
        red->setPalette(pal);
    }
    // Shown by Button1Click once a burn is confirmed, and hidden again by an abort or by
    // CDWriteDone.
    Button8->hide();

    // Erasing, loading and the readiness test have buttons that are never
    // shown.
    const QIcon disc = style()->standardIcon(QStyle::SP_DriveCDIcon);
    Button3 = button("Button3", QStringLiteral("&Quick Erase"), QStringLiteral("Quick Erase"), bx, 144);
    Button4 = button("Button4", QStringLiteral("C&lear Erase"), QStringLiteral("Clear Erase "), bx, 178);
    Button5 = button("Button5", QStringLiteral("&Load"), QStringLiteral("Load File"), bx, 212);
    Button7 = button("Button7", QStringLiteral("&Ready"), QStringLiteral("Is Unit Ready ?"), bx, 246);
    for (QPushButton *hidden : {Button3, Button4, Button5, Button7}) {
        hidden->setIcon(disc);
        hidden->hide();
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Half a second between two looks at the progress. The timer is started by the actions that
    // need it, not here.
    Timer1->setInterval(500);

    // The activated signal comes only from a choice by the user. Code that sets the index itself,
    // as FormShow does, must call ComDriveChange on its own.
    connect(ComDrive, &QComboBox::activated, this, [this] { ComDriveChange(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComDriveChange(); });
    connect(Button1, &QPushButton::clicked, this, &TCDWriterForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TCDWriterForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TCDWriterForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TCDWriterForm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TCDWriterForm::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TCDWriterForm::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TCDWriterForm::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TCDWriterForm::Button8Click);
    connect(Button9, &QPushButton::clicked, this, &TCDWriterForm::Button9Click);
    connect(Timer1, &QTimer::timeout, this, &TCDWriterForm::Timer1Timer);

    // The burner's settings as the window uses them.
    CD->UnderrunProtection = true;
    CD->ReadSpeed = 0;
    CD->FinalizeDisc = false;
    CD->TestWrite = false;
    CD->ReplaceFile = false;
    CD->PerformOPC = false;
    CD->SetCacheSize(4194304);
    CD->WritePostGap = true;
    connect(CD.get(), &TMyCDB::OnShowMessage, this, &TCDWriterForm::CDShowMessage);
    connect(CD.get(), &TMyCDB::OnEraseDone, this, &TCDWriterForm::CDEraseDone);
    CD->OnWriteCd = [this](TMyCDB *, const QString &error) { CDWriteDone(error); };
    CD->OnTrack = [this](TMyCDB *) { CDTrack(); };
    // Runs on the device worker while the folder is added.
    CD->OnCreateFile = [this](TMyCDB *cdb, const std::string &FullPath, QString &LongFileName, QString &,
                              TDateTime &, int, int64_t, bool &Skip) {
        // Only files of the folder are checked: entries of an imported
        // session have no source and must stay in the new session.
        if (FullPath.empty())
            return;
        // The first reason to leave a file out is the one logged. Every
        // file left out has its line, so that the count at the end can
        // point at them.
        const int dot = LongFileName.lastIndexOf(QLatin1Char('.'));
        // The comparison is exact and looks at the last dot only: "plan.doc" is left out, while
        // "plan.docx", "plan.DOC" and "plan.doc.txt" go on to the next checks. A name without a
        // dot gives -1 and skips this test.
        if (dot >= 0 && LongFileName.mid(dot) == QLatin1String(".doc")) {
            cdb->LeaveOut(QStringLiteral(".doc FILE"), FullPath);
            Skip = true;
            return;
        }
        if (!readable(FullPath)) {
            // Every failure to open the file gets this line, whatever the cause. LeaveOut adds to
            // the log, and Skip tells the burner to drop the entry; both are needed in each
            // branch.
            cdb->LeaveOut(QStringLiteral("FILE IS IN USE"), FullPath);
            Skip = true;
            return;
        }
        // A name of exactly 107 characters is kept and one of 108 is left out. The length is that
        // of the QString, so a character outside the basic plane counts as two.
        if (LongFileName.size() > 107) {
            cdb->LeaveOut(QStringLiteral("FILE NAME LENGTH > 107"), FullPath);
            Skip = true;
            return;
        }
    };

    // Creation: the edits and lists start empty.
    Edit1->clear();
    Edit2->clear();
    ComDrive->clear();
    ComboBox1->clear();
    ComSpeed->clear();
}

// ---- the jobs -------------------------------------------------------------

void TCDWriterForm::runJob(std::function<void()> work, std::function<void()> done)
{
    // Runs work on the device worker and then done on the window's thread. The count goes up here,
    // before posting, so the panel is already disabled when the caller returns and a second click
    // cannot queue the same action again. Since both functions outlive the caller, they must
    // capture by value; results pass between them in a shared_ptr.
    ++m_jobs;
    updateBusy();
    m_worker.post([this, work = std::move(work), done = std::move(done)]() mutable {
        work();
        // Queued behind every line the work logged.
        toWindow([this, done = std::move(done)] {
            // The count drops before done runs, so done finds the panel enabled and may start
            // further jobs. In FormShow it falls from 1 to 0, then ComDriveChange and the last
            // runJob raise it to 2, and the panel stays disabled until both have come back.
            --m_jobs;
            updateBusy();
            if (done)
                done();
            // Sent after done has returned, so a message box opened by done delays it until the
            // box is closed.
            emit jobDone();
        });
    });
}

void TCDWriterForm::logLater(const QString &line)
{
    // For lines logged from inside a job: widgets may be touched only on the window's thread, so
    // the text is copied and appended there.
    toWindow([this, line] { log(line); });
}

void TCDWriterForm::toWindow(std::function<void()> call)
{
    {
        // The lock covers the push alone. It is released before the wake-up is posted, so the
        // window's thread does not have to wait for it.
        const std::lock_guard lock(m_inboxLock);
        m_inbox.push_back(std::move(call));
    }
    // The method is looked up by its name at run time, so runInbox must stay invokable through the
    // meta-object, and renaming it means changing this string too. Queued delivery makes it run
    // from the event loop even when the caller is on the window's thread.
    QMetaObject::invokeMethod(this, "runInbox", Qt::QueuedConnection);
}

void TCDWriterForm::runInbox()
{
    // One wake-up for each call, in the order they came in.
    std::function<void()> call;
    {
        const std::lock_guard lock(m_inboxLock);
        // An empty inbox is tolerated: the wake-up then does nothing.
        if (m_inbox.empty())
            return;
        // The call is taken out before it runs, and it runs without the lock. A done function may
        // open a message box whose event loop enters runInbox again; that inner run must find the
        // next call, not this one, and the worker must still be able to post.
        call = std::move(m_inbox.front());
        m_inbox.pop_front();
    }
    call();
}

// Disabling the panel greys all the controls without changing the enabled flag each one carries,
// so the states set by SetButtonState return as soon as the count is 0.
void TCDWriterForm::updateBusy() { m_panel->setEnabled(m_jobs == 0); }

// Three sources, because none covers the whole time: m_jobs counts work on the device worker,
// m_running spans a burn, save or erase from its start to its end event, and Erasing() asks the
// burner itself.
bool TCDWriterForm::isBusy() const { return m_jobs > 0 || m_running || CD->Erasing(); }

// Names in lines come from folders, discs and drives: no control character
// they hold reaches the memo raw. The burner's own line breaks stay.
void TCDWriterForm::log(const QString &line) { Memo1->appendPlainText(escapeControls(line, true)); }

void TCDWriterForm::setProgressBusy()
{
    // Keeps Timer1Timer from setting a sector range while the image is still being built. A range
    // of 0 to 0 makes the bar show plain activity without a value. The job's done function has to
    // undo both.
    m_preparing = true;
    pcd->setRange(0, 0);
}

void TCDWriterForm::enableAll()
{
    // Sets the flag on every control, whatever state it was in, including Button1 for a drive that
    // cannot write. Callers that need a limited state must apply it afterwards, as CDWriteDone
    // does.
    for (QWidget *w : m_panel->findChildren<QWidget *>())
        w->setEnabled(true);
}

// ---- the interfaces -------------------------------------------------------

void TCDWriterForm::BurnFolder(const QString &Folder)
{
    Edit2->setText(Folder);
    // The jobs read the folder from m_folder; the text in Edit2 is for display only.
    m_folder = Folder;
    enableAll();
    Memo1->clear();
    // The suggested volume label is the present time. The user may change it, and Button2Click
    // copies it to the burner for an ISO save.
    Edit1->setText(seams::clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    ShowModal();
}

int TCDWriterForm::ShowModal()
{
    const QRect area = seams::screen().availableGeometry();
    // Centres on the usable area, whose origin need not be 0. With an area of 1920 by 1040 at the
    // origin, x is (1920 - 649) / 2 = 635 and y is (1040 - 410) / 2 = 315.
    move(area.x() + (area.width() - kClientWidth) / 2, area.y() + (area.height() - kClientHeight) / 2);
    return seams::dialogs().run(this, QStringLiteral("CDWriter"));
}

void TCDWriterForm::SetButtonState(const QString &State)
{
    // "1" enables everything, "2" leaves the ISO save as the action for a machine without a usable
    // drive, and "3" blocks all of it during a burn or save. Button8 is in none of the states, so
    // an abort stays possible under "3". "2" leaves Button9 as it was, and any other text changes
    // nothing.
    const QList<QWidget *> drive = {Button1, Button3, Button4, Button5, Button6, Button7, ComDrive, ComSpeed};
    if (State == QLatin1String("1")) {
        for (QWidget *w : drive)
            w->setEnabled(true);
        Button2->setEnabled(true);
        Button9->setEnabled(true);
    } else if (State == QLatin1String("2")) {
        for (QWidget *w : drive)
            w->setEnabled(false);
        Button2->setEnabled(true);
    } else if (State == QLatin1String("3")) {
        for (QWidget *w : drive)
            w->setEnabled(false);
        Button2->setEnabled(false);
        Button9->setEnabled(false);
    }
}

int TCDWriterForm::SpeedToKBps(const QString &Text, std::uint16_t MediaKind)
{
    // Turns a line of the speed list back into KB/s. 0 stands for full speed and is also the
    // result for an empty or unreadable text.
    if (Text.isEmpty() || Text == QLatin1String("Full speed"))
        return 0;
    const int x = Text.indexOf(QLatin1Char('X'));
    bool ok = false;
    // Only the part before the "X" is read, so "16X (2,822 KB/s)" gives 16; without an "X" the
    // whole text is tried. The C locale is used so that "2.4" means the same on every desktop.
    const double factor = QLocale::c().toDouble(Text.left(x < 0 ? Text.size() : x).trimmed(), &ok);
    if (!ok)
        return 0;
    // Kinds below 4 count as CD, as in ComDriveChange. "16X" gives 16 * 177 = 2832 for a CD,
    // slightly above the 2822 it was listed with, and "2.4X" gives 2.4 * 1385 = 3324 for other
    // media.
    return int(std::lround(factor * (MediaKind < 4 ? 177 : 1385)));
}

void TCDWriterForm::AddWriteFolder(bool ForIsoFile)
{
    // The imported entries point to sectors of the disc in the drive; in an
    // ISO file those sectors would belong to other files.
    if (ImportSessionNumber != 0 && !ForIsoFile) {
        SessionToImport = 0;
        CD->ImportSession(ImportSessionNumber, nullptr);
    }
    // The items of the folder, sorted: folders under the root with their
    // whole content, files into the root; then empty folders go.
    addFolderItems(*CD, m_folder.toStdString());
}

void TCDWriterForm::ReadOptions()
{
    // Each setting is read with a default, so a missing key does no harm. The key names are part
    // of the file format and must be kept letter for letter, "VolumeLable" included.
    const IniFile ini(OptionsPath);
    CD->FinalizeDisc = ini.readBool(kOptions, QStringLiteral("CloseDisc"), CD->FinalizeDisc);
    CD->JolietFileSystem = ini.readBool(kOptions, QStringLiteral("JolietFS"), CD->JolietFileSystem);
    CD->TestWrite = ini.readBool(kOptions, QStringLiteral("TestWrite"), CD->TestWrite);
    CD->PerformOPC = ini.readBool(kOptions, QStringLiteral("PerformOPC"), CD->PerformOPC);
    // A session number of 0 means that nothing is imported, which is what AddWriteFolder tests.
    // The value is cut to one byte, so 257 in the file would become 1.
    if (ini.readBool(kOptions, QStringLiteral("ImportSession"), false))
        ImportSessionNumber = std::uint8_t(ini.readInteger(kOptions, QStringLiteral("SessionNo"), SessionToImport) & 0xFF);
    else
        ImportSessionNumber = 0;
    EjectAfterWrite = ini.readBool(kOptions, QStringLiteral("EjectDisc"), false);
    ShowFiles = ini.readBool(kOptions, QStringLiteral("ShowFiles"), false);
    CD->BootImage = ini.readString(kOptions, QStringLiteral("BootImage"), QString::fromStdString(CD->BootImage))
                        .toStdString();
    CD->Bootable = ini.readBool(kOptions, QStringLiteral("Bootable"), CD->Bootable);
    CD->IdVolume = ini.readString(kOptions, QStringLiteral("VolumeLable"), CD->IdVolume);
    CD->SetCacheSize(ini.readInteger(kOptions, QStringLiteral("CacheSize"), CD->CacheSize()));
}

// ---- showing and closing --------------------------------------------------

void TCDWriterForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Without this test, each restore would scan the drives again and reset the
    // lists.
    if (!event->spontaneous())
        FormShow();
}

void TCDWriterForm::closeEvent(QCloseEvent *event)
{
    // A burn or a save writes on its own threads into this window's burner:
    // nothing closes the window until it has ended.
    if (isBusy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TCDWriterForm::reject()
{
    // Escape reaches a dialog through reject() and not through closeEvent, so the same refusal is
    // needed in both places.
    if (isBusy())
        return;
    QDialog::reject();
}

void TCDWriterForm::FormShow()
{
    log(QStringLiteral("--- CD Builder ---"));
    // What the worker learns about the drives. It is copied out of the burner inside the job, so
    // the done function works on this snapshot and need not read the burner's lists itself.
    struct Scan {
        bool bound = false;
        bool noDrive = false;
        QStringList drives, devices;
        QList<burner::SptiOpenFailure> unopened;
    };
    auto scan = std::make_shared<Scan>();
    runJob(
        [this, scan] {
            CD->InitAspi(true, QString());
            scan->bound = CD->isBound();
            scan->drives = CD->DriveList;
            scan->devices = CD->DeviceList;
            scan->unopened = CD->UnopenedDrives;
            // A machine without any optical drive is not a failure of the
            // drive layer: the built-in layer looked and found no drive node.
            const burner::BuiltinSptiLayer *layer = m_binding->builtinLayer();
            // All conditions must hold before the machine counts as having no drive: nothing
            // bound, the built-in layer in use and started, no drive in its table and no node it
            // failed to open. If one is missing, the case is reported as an error instead.
            scan->noDrive = !scan->bound && layer && layer->initialised() && layer->SptiDriveTable().empty()
                            && layer->openFailures().isEmpty();
        },
        [this, scan] {
            // Kept for the life of the window: CDWriteDone uses it to decide whether the drive
            // controls come back after a save.
            m_bound = scan->bound;
            // The options act on ISO saves too, which a machine without a
            // drive (or whose drives cannot be used) still makes.
            ReadOptions();
            if (!scan->bound && scan->noDrive) {
                SetButtonState(QStringLiteral("2"));
                seams::messageBoxes().show(QStringLiteral("No CD or DVD writer was found on this computer. "
                                                          "You can still save the disc as an ISO image file."),
                                           QStringLiteral("No writer"), seams::Icon::Information,
                                           seams::Buttons::Ok, this);
                return;
            }
            if (!scan->bound) {
                SetButtonState(QStringLiteral("2"));
                // Without a list of unopened drives nothing more is known than that the start
                // failed, so the general text is shown. With one, the box names the drives and the
                // reasons.
                const QString text = scan->unopened.isEmpty()
                                         ? QStringLiteral("Error initializing, Please send email to ")
                                               + QStringLiteral(MENULOOM_SUPPORT_MAIL) + QLatin1Char('.')
                                         : unopenedDrivesText(scan->unopened);
                seams::messageBoxes().show(text, QStringLiteral("Error"), seams::Icon::Error,
                                           seams::Buttons::Ok, this);
                return;
            }
            if (!scan->devices.isEmpty()) {
                const QIcon disc = style()->standardIcon(QStyle::SP_DriveCDIcon);
                ComDrive->clear();
                ComboBox1->clear();
                for (const QString &line : scan->drives)
                    ComDrive->addItem(disc, line);
                ComboBox1->addItems(scan->devices);
                // Setting the index from code sends no activated signal, hence the direct call to
                // ComDriveChange below.
                ComDrive->setCurrentIndex(0);
                ComboBox1->setCurrentIndex(0);
                ComDriveChange();
            }
            // Posted after the job that ComDriveChange has just queued, so the setting follows the
            // speed listing. It is sent even when the device list is empty.
            runJob([this] { CD->SetSptiCloseAfterCommand(true); }, [this] { log(QStringLiteral(" ")); });
        });
}

// ---- the drive and its speeds --------------------------------------------

void TCDWriterForm::ComDriveChange()
{
    // Moves the hidden box to the same row and takes the device line from there. With no drive
    // chosen, the index is -1 and the line is empty.
    ComboBox1->setCurrentIndex(ComDrive->currentIndex());
    const QString line = ComboBox1->currentText();
    ComDrive->setToolTip(ComDrive->currentText());
    struct Drive {
        QString letter;
        std::uint32_t caps = 0;
        QStringList speeds;
    };
    auto drive = std::make_shared<Drive>();
    // The position is remembered, not the text. After a change of drive, the third entry stays
    // chosen if the new list has one; otherwise the choice returns to "Full speed".
    const int kept = ComSpeed->currentIndex();
    runJob(
        [this, line, drive] {
            // The selection comes first because every query after it is meant for the chosen
            // drive.
            CD->SelectDevice(line);
            drive->letter = CD->DriveLetter();
            drive->caps = CD->DeviceCapabilities;
            // Each speed the drive offers is set in turn, and the speed the
            // drive really chose is listed once.
            const std::uint16_t kind = CD->GetMediaKind();
            const bool cd = kind < 4;
            const double unit = cd ? 176.4 : 1385.0;
            drive->speeds << QStringLiteral("Full speed");
            // Starts at the drive's maximum and goes down in steps of 176 for a CD or 700 for
            // other media. A maximum of 706 on a CD tries 706, 530, 354, 178 and 2. A maximum of 0
            // leaves "Full speed" as the sole entry.
            for (int speed = CD->GetMaxWriteSpeed(); speed > 0; speed -= cd ? 176 : 700) {
                CD->SetWriteSpeed(std::uint16_t(speed));
                // The drive may settle on another speed than the one asked for, so the value is
                // read back. 2822 KB/s on a CD is 2822 / 176.4, rounded to "16X"; 5540 KB/s on a
                // DVD is 5540 / 1385, shown as "4.0X".
                const int current = CD->GetCurrentWriteSpeed();
                const double times = current / unit;
                const QString factor = cd ? QString::number(std::llround(times))
                                          : numbers().toString(std::round(times * 10) / 10, 'f', 1);
                const QString text = factor + QStringLiteral("X (") + numbers().toString(current)
                                     + QStringLiteral(" KB/s)");
                // Several requests can end at the same real speed and so at the same text, which
                // is then dropped. The drive keeps the last speed tried, so a burn or an erase
                // sets the chosen one again before it starts.
                if (!drive->speeds.contains(text))
                    drive->speeds << text;
            }
        },
        [this, drive, kept] {
            Label1->setText(drive->letter.isEmpty() ? QStringLiteral("  Drive :")
                                                    : QStringLiteral("Drive ") + drive->letter + QLatin1Char(':'));
            // The button is enabled if at least one of the three write capabilities is present.
            // This overrides what SetButtonState or enableAll set before.
            Button1->setEnabled(drive->caps & (burner::CapWriteCdR | burner::CapWriteDvdR | burner::CapWriteDvdRam));
            ComSpeed->clear();
            ComSpeed->addItems(drive->speeds);
            ComSpeed->setCurrentIndex(kept >= 0 && kept < ComSpeed->count() ? kept : 0);
        });
}

// ---- writing --------------------------------------------------------------

void TCDWriterForm::Button1Click()
{
    if (ComSpeed->currentIndex() < 0 && ComSpeed->count() > 0)
        ComSpeed->setCurrentIndex(0);
    // Read here because the job may not touch the combo box. The text is converted inside the job,
    // where the kind of medium can be asked from the drive.
    const QString speed = ComSpeed->currentText();
    struct Plan {
        bool content = false;
        long long sectors = 0;
    };
    auto plan = std::make_shared<Plan>();
    setProgressBusy();
    runJob(
        [this, speed, plan] {
            std::uint32_t buffer = 0, blank = 0;
            CD->ReadBufferCapacity(buffer, blank);
            CD->SetWriteSpeed(std::uint16_t(SpeedToKBps(speed, CD->GetMediaKind())));
            CD->NewImage(600000, 20000);
            AddWriteFolder();
            logLater(QStringLiteral("--- ADD FILES/DIRS TO CD DONE."));
            // Either a folder or a file is enough. Everything may have been left out by the checks
            // in OnCreateFile, so the count is taken after the folder was added.
            plan->content = CD->DirCount() != 0 || CD->EntryCount() != 0;
            if (plan->content) {
                CD->PrepareImage(false);
                plan->sectors = CD->SectorsToWrite();
            }
        },
        [this, plan] {
            // Ends the busy display before any of the exits below, so that each of them leaves a
            // normal bar.
            m_preparing = false;
            pcd->setRange(0, 100);
            pcd->setValue(0);
            if (!plan->content) {
                log(QStringLiteral("--- NOTHING TO BURN, ABORTING ..."));
                return;
            }
            // An image that cannot be written whole is refused before
            // anything is asked.
            if (!CD->ImageError.isEmpty()) {
                // The refusal takes the usual end path, which logs the error, restores the
                // controls and starts a fresh image. Nothing has been written at this point.
                CDWriteDone(CD->ImageError);
                return;
            }
            m_sectors = plan->sectors;
            // The bar takes an int, so a larger sector count is capped instead of turning
            // negative.
            pcd->setRange(0, int(std::min<long long>(m_sectors, INT_MAX)));
            // A sector holds 2048 bytes, so 358400 sectors are shown as 700.00 MB.
            const double mb = double(plan->sectors) * 2048 / 1048576;
            const seams::Answer answer = seams::messageBoxes().show(
                QStringLiteral("Start Writing ") + numbers().toString(mb, 'f', 2) + QStringLiteral(" MB"),
                QStringLiteral("Are you want to burn the CD ?"), seams::Icon::Question, seams::Buttons::YesNo, this);
            if (answer != seams::Answer::Yes) {
                Timer1->stop();
                return;
            }
            Button8->show();
            Timer1->start();
            // The device text is escaped here on top of the escaping in log(), because log() lets
            // line breaks through and a break in the drive's name would split the line.
            log(QStringLiteral("--- STARTING BURNCD ON ") + escapeControls(CD->DeviceId));
            SetButtonState(QStringLiteral("3"));
            // Set before the start, so that an end event clears it afterwards and the window is
            // held open from the first moment. A refused start clears it again.
            m_running = true;
            if (!BurnDisc(CD.get())) {
                m_running = false;
                CDWriteDone(QStringLiteral("OPERATION ALREADY RUNNING"));
            }
        });
}

void TCDWriterForm::Button2Click()
{
    // The dialog never opens inside the CD root, where one Enter would put
    // the image into the folder it images: it opens beside it.
    QString start = CD->ISOFileName;
    // Made absolute and cleaned, so that "." parts and doubled slashes do not spoil the text
    // comparison below.
    const QString root = QDir::cleanPath(QDir(m_folder).absolutePath());
    const QString startDir = QFileInfo(start).absolutePath();
    // The slash added to the root keeps neighbours apart. With the root /home/u/disc, a start in
    // /home/u/disc/iso moves to /home/u, while one in /home/u/disc2 is left as it is. An empty
    // start also opens beside the folder.
    if (!root.isEmpty()
        && (start.isEmpty() || startDir == root || startDir.startsWith(root + QLatin1Char('/'))))
        start = QFileInfo(root).absolutePath();
    QString name;
    if (!seams::commonDialogs().saveFile(this, QStringLiteral("Please Input ISO File Name"), start,
                                         QStringLiteral("*.ISO *.iso"), QStringLiteral("iso"), &name))
        return;
    // Taken from the field before the job is posted, since the worker may not read the control.
    CD->IdVolume = Edit1->text().trimmed();
    // The timer may tick during the preparation, but m_preparing is set next and makes those ticks
    // leave the bar alone.
    Timer1->start();
    setProgressBusy();
    const QString upper = name.toUpper();
    struct Plan {
        bool content = false;
        long long sectors = 0;
    };
    auto plan = std::make_shared<Plan>();
    runJob(
        [this, upper, plan, name] {
            CD->NewImage(600000, 20000);
            CD->SetImageTarget(name.toStdString());
            // true marks an ISO file, so no earlier session is imported even if the options ask
            // for one.
            AddWriteFolder(true);
            plan->content = CD->DirCount() != 0 || CD->EntryCount() != 0;
            if (!plan->content)
                return;
            logLater(QStringLiteral("--- ADD FILES/DIRS TO ") + upper + QStringLiteral(" DONE."));
            logLater(QStringLiteral("--- START BUILDING ") + upper + QStringLiteral(" FILE"));
            // Queued to the window like the two lines above it, so it takes effect after them. It
            // is sent only once there is content: an empty folder leaves the buttons as they were.
            QMetaObject::invokeMethod(this, [this] { SetButtonState(QStringLiteral("3")); }, Qt::QueuedConnection);
            CD->PrepareImage(true);
            CD->BuildStructures(true);
            // The total is read after the structures are built and becomes the full length of the
            // progress bar.
            plan->sectors = CD->SectorsToWrite();
        },
        [this, name, plan] {
            m_preparing = false;
            pcd->setRange(0, 100);
            pcd->setValue(0);
            if (!plan->content) {
                Timer1->stop();
                return;
            }
            m_sectors = plan->sectors;
            pcd->setRange(0, int(std::min<long long>(m_sectors, INT_MAX)));
            // From here m_running keeps the window open: the job is finished, but the save goes on
            // in its own thread until CDWriteDone is called.
            m_running = true;
            SaveIsoImage(CD.get(), name, false);
        });
}

void TCDWriterForm::Button8Click()
{
    // This only asks for the stop. The run is over when its end event arrives, and until then
    // isBusy() still refuses to close the window. Hiding the button prevents a second request.
    AbortBurn(CD.get());
    Button8->hide();
}

// Goes through closeEvent, so it is refused while anything is running.
void TCDWriterForm::Button9Click() { close(); }

void TCDWriterForm::Button6Click()
{
    auto ok = std::make_shared<bool>(false);
    runJob(
        [this, ok] {
            // The order matters: cached data has to reach the disc while it is still in the drive,
            // and a drive refuses to eject while removal of the medium is prevented, so that
            // setting is sent before the eject.
            CD->SynchronizeCache(300000, false);
            CD->PreventAllowRemoval(true);
            *ok = CD->LoadEject(true);
        },
        [this, ok] {
            log(*ok ? QStringLiteral("--- EJECT MEDIUM COMMAND DONE.") : QStringLiteral("--- EJECT MEDIUM COMMAND FAILED."));
        });
}

void TCDWriterForm::Button5Click()
{
    auto ok = std::make_shared<bool>(false);
    runJob([this, ok] { *ok = CD->LoadEject(false); },
           [this, ok] {
               // Only success is logged; a failed load leaves no line.
               if (*ok)
                   log(QStringLiteral("--- LOAD MEDIUM COMMAND DONE."));
           });
}

void TCDWriterForm::Button7Click()
{
    auto ok = std::make_shared<bool>(false);
    runJob([this, ok] { *ok = CD->TestUnitReady(5000); },
           [this, ok] {
               log(*ok ? QStringLiteral("--- DRIVE IS READY") : QStringLiteral("--- DRIVE IS NOT READY "));
           });
}

void TCDWriterForm::Button3Click() { erase(false); }
void TCDWriterForm::Button4Click() { erase(true); }

void TCDWriterForm::erase(bool full)
{
    struct Disc {
        bool erasable = false;
        std::uint16_t kind = 0;
    };
    auto disc = std::make_shared<Disc>();
    const QString speed = ComSpeed->currentText();
    runJob(
        [this, disc] {
            // The disc is examined in a first job and the question asked from its result. The
            // erase itself is a second job, posted only after a Yes.
            disc->erasable = CD->IsErasable();
            disc->kind = CD->GetMediaKind();
        },
        [this, disc, full, speed] {
            // A DVD-RAM is formatted rather than blanked: only the quick
            // erase lets it through.
            if (!disc->erasable && (full || disc->kind != burner::MediaDvdRam)) {
                // A quick erase passes if the disc is erasable or a DVD-RAM; a complete erase
                // requires an erasable disc.
                seams::messageBoxes().show(QStringLiteral("Disc is not Erasable"), QStringLiteral("Error"),
                                           seams::Icon::Error, seams::Buttons::Ok, this);
                return;
            }
            const QString caption = full ? QStringLiteral("Want to Complete Erase the Disc ? (may take 10-70 mins)")
                                         : QStringLiteral("Want to Quick Erase the Disc ?");
            // No is the default: Enter alone erases nothing.
            if (seams::messageBoxes().showWithDefault(QStringLiteral("All Data on the CD will be lost"),
                                                      caption, seams::Icon::Warning,
                                                      seams::Buttons::YesNo, seams::Answer::No, this)
                != seams::Answer::Yes)
                return;
            Timer1->start();
            // Set before the second job is posted, so there is no gap between the job's end and
            // the erase in which the window could close. CDEraseDone clears it.
            m_running = true;
            auto started = std::make_shared<bool>(false);
            runJob(
                [this, speed, full, started] {
                    // The speed text was read before the first job, and the kind of medium is
                    // asked again here, just before the erase.
                    CD->SetWriteSpeed(std::uint16_t(SpeedToKBps(speed, CD->GetMediaKind())));
                    *started = EraseDisc(CD.get(), full ? 0 : 1);
                },
                [this, started] {
                    // An erase that did not start is taken back here; otherwise m_running would
                    // keep the window from closing.
                    if (!*started) {
                        m_running = false;
                        Timer1->stop();
                    }
                });
        });
}

// ---- progress and the burner's events ------------------------------------

void TCDWriterForm::Timer1Timer()
{
    // Stopping first and starting again at the end puts a full interval between two ticks, however
    // long the update takes.
    Timer1->stop();
    if (CD->Erasing()) {
        // An erase reports a percentage. The range is set on every tick, because the bar may still
        // have the sector range of an earlier burn.
        pcd->setRange(0, 100);
        pcd->setValue(CD->EraseProgress());
    } else if (!m_preparing) {
        pcd->setRange(0, int(std::min<long long>(m_sectors, INT_MAX)));
        // Written bytes are turned into sectors, so 1048576 bytes move the bar to 512. The cap
        // keeps the value within the range if more is written than was planned.
        pcd->setValue(int(std::min<long long>(CD->BytesWritten.load() / 2048, m_sectors)));
    }
    Timer1->start();
}

void TCDWriterForm::CDWriteDone(const QString &Error)
{
    // The common end of burns and saves, and also of burns refused before they started. The timer
    // and m_running are reset first, so the window counts as idle before the further jobs below
    // are posted.
    Timer1->stop();
    m_running = false;
    // Undoes state "3" for all controls. Without a drive, the next step takes the drive controls
    // away again.
    enableAll();
    // Without a drive only the ISO save stays usable.
    if (!m_bound)
        SetButtonState(QStringLiteral("2"));
    // The last progress: the burn has ended, so the image may be read.
    m_sectors = CD->SectorsToWrite();
    pcd->setRange(0, int(std::min<long long>(m_sectors, INT_MAX)));
    pcd->setValue(int(std::min<long long>(CD->BytesWritten.load() / 2048, m_sectors)));
    if (Error.isEmpty()) {
        // A disc without some of the folder's files, or of the earlier
        // session's, is no plain success; the end says where they are named.
        const int leftOut = CD->LeftOut();
        const int imported = CD->ImportLeftOut();
        // Chooses the log tags the reader should look for. The imported entries are part of the
        // total: with 3 left out, 0 imported points to "SKIPING", 3 to the import errors and 1 to
        // both.
        const QString lines = imported == 0          ? QStringLiteral("\"SKIPING\"")
                              : imported == leftOut ? QStringLiteral("\"ERROR IMPORTING SESSION\"")
                                                    : QStringLiteral("\"SKIPING\" AND \"ERROR IMPORTING SESSION\"");
        if (leftOut == 0)
            log(QStringLiteral("--- WRITE/BURNCD PROCESS SUCCEEDS"));
        else if (leftOut == 1)
            log(QStringLiteral("--- WRITE/BURNCD PROCESS DONE; 1 FILE OR FOLDER WAS LEFT OUT (SEE THE %1 LINE ABOVE)")
                    .arg(lines));
        else
            log(QStringLiteral("--- WRITE/BURNCD PROCESS DONE; %1 FILES OR FOLDERS WERE LEFT OUT (SEE THE %2 LINES ABOVE)")
                    .arg(leftOut)
                    .arg(lines));
        // The eject is posted before the jobs below, so it comes ahead of the new image and the
        // drive query.
        if (EjectAfterWrite)
            runJob([this] { CD->LoadEject(true); });
    } else {
        log(QStringLiteral("--- WRITE/BURNCD PROCESS DONE WITH ERROR"));
        log(QStringLiteral("--- ") + Error);
    }
    // Posted only now because the sector total and the left-out counts above are read from the
    // finished image. A new one any earlier could change them.
    runJob([this] { CD->NewImage(600000, 20000); });
    seams::sound().beep();
    Button8->hide();
    log(QStringLiteral(" "));
    // Queries the drive again and rebuilds the speed list. It also corrects Button1, which
    // enableAll switched on without regard to what the drive can write.
    if (m_bound && ComboBox1->count() > 0)
        ComDriveChange();
}

void TCDWriterForm::CDEraseDone(bool WithError)
{
    // The erase never applies state "3", so no controls have to be restored here, unlike in
    // CDWriteDone.
    log(WithError ? QStringLiteral("--- ERASE PROCESS DONE WITH ERROR") : QStringLiteral("--- ERASE PROCESS DONE"));
    Timer1->stop();
    m_running = false;
    // A failed erase keeps the disc in the drive, whatever the eject option says.
    if (!WithError && EjectAfterWrite)
        runJob([this] { CD->LoadEject(true); });
    pcd->setValue(0);
    seams::sound().beep();
    log(QStringLiteral(" "));
}

void TCDWriterForm::CDTrack() { log(QStringLiteral("--- FINALIZING TRACK")); }

void TCDWriterForm::CDShowMessage(const QString &Message, quint8) { log(Message); }
