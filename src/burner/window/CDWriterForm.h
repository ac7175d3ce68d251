#pragma once
// "CDWriter": the burner's window. It finds the CD/DVD drives, lets the
// author pick a drive and a write speed, and burns the write folder onto the
// disc or saves it as an ISO file, logging every step and showing the
// progress.
//
// The window never waits on a drive or a folder: every drive command, the
// adding of the folder and the planning of the image run one at a time on
// the device worker, and their results and log lines come back as queued
// calls. While a job runs the controls are disabled; while a burn, an ISO
// save, an erase or a job runs the window refuses to close.
#include "burner/DeviceWorker.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TMyCDB;

namespace burner {
class AspiBinding;
}

class TCDWriterForm : public QDialog {
    Q_OBJECT
public:
    // A writer on the program's drives.
    explicit TCDWriterForm(QWidget *parent = nullptr);
    // A writer on the drives of `binding` (tests pass simulated ones).
    explicit TCDWriterForm(burner::AspiBinding &binding, QWidget *parent = nullptr);
    // Waits for a running burn or save to end and joins the device worker.
    ~TCDWriterForm() override;

    QLabel *Label1;
    QComboBox *ComDrive;
    QComboBox *ComboBox1;
    QLabel *Label2;
    QComboBox *ComSpeed;
    QLabel *Label3;
    QLineEdit *Edit1;
    QLabel *Label4;
    QLineEdit *Edit2;
    QPlainTextEdit *Memo1;
    QLabel *Label6;
    QProgressBar *pcd;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button6;
    QPushButton *Button8;
    QPushButton *Button9;
    QPushButton *Button3;
    QPushButton *Button4;
    QPushButton *Button5;
    QPushButton *Button7;
    QTimer *Timer1;
    std::unique_ptr<TMyCDB> CD;

    // Set each time the window is shown, from the options.
    std::uint8_t ImportSessionNumber = 0;
    bool EjectAfterWrite = false;
    bool ShowFiles = false;
    // The session the image imports when the options name none.
    std::uint8_t SessionToImport = 0;

    // The options file: "Menuloom.ini" in the desktop's configuration
    // folder. Tests point it elsewhere.
    QString OptionsPath;
    static QString defaultOptionsPath();

    // Opens the window modally on a folder; returns when it is closed.
    void BurnFolder(const QString &Folder);
    // Centres the window and runs it modally through the dialog seam.
    int ShowModal();
    // "1" all drive controls on, "2" only Save Image ISO, "3" all off.
    void SetButtonState(const QString &State);
    // KB/s of a speed line; 0 (the drive's maximum) for "Full speed".
    static int SpeedToKBps(const QString &Text, std::uint16_t MediaKind);
    // Fills the image from the write folder. Runs on the device worker.
    // ForIsoFile: an ISO file has no earlier session, so none is imported.
    void AddWriteFolder(bool ForIsoFile = false);
    // Reads the options into the window and the burner.
    void ReadOptions();

    // Whether a job, a burn, a save or an erase is under way.
    bool isBusy() const;
    // The device worker's thread, so tests can tell where commands ran.
    std::thread::id workerThread() const { return m_worker.threadId(); }

    // The handlers.
    void FormShow();
    void ComDriveChange();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Timer1Timer();
    void CDWriteDone(const QString &Error);
    void CDEraseDone(bool WithError);
    void CDTrack();
    void CDShowMessage(const QString &Message, quint8 Kind);

signals:
    // A job of the device worker has finished and its result is applied.
    void jobDone();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void build();
    void log(const QString &line);
    // Posts work to the device worker; `done` runs on the window's thread
    // after every log line the work raised.
    void runJob(std::function<void()> work, std::function<void()> done = {});
    // A line logged from the worker, in order with the burner's own lines.
    void logLater(const QString &line);
    // From the worker to the window's thread: the call waits in the inbox,
    // under its lock, and a queued wake-up runs it in turn. The lock hands
    // the call over, so nothing the worker made is read without it.
    void toWindow(std::function<void()> call);
    Q_INVOKABLE void runInbox();
    void updateBusy();
    void enableAll();
    void setProgressBusy();
    void erase(bool full);

    burner::DeviceWorker m_worker;
    std::mutex m_inboxLock;
    std::deque<std::function<void()>> m_inbox;
    QWidget *m_panel = nullptr;
    int m_jobs = 0;
    // From the start of a burn, save or erase to its end event.
    bool m_running = false;
    // Adding and planning: the bar shows busy, the timer leaves it so.
    bool m_preparing = false;
    // Whether a request layer bound when the window was last shown.
    bool m_bound = false;
    // The binding the window's device works on.
    burner::AspiBinding *m_binding;
    long long m_sectors = 0;
    QString m_folder;
};
