/*
 * Runs a private PulseAudio daemon and measures how loud a client played into it. The constructor
 * blocks until the sink is listed or a reason is left in m_error, so a test checks running()
 * first. Clients find the daemon through the socket path in m_socket, which addTo() hands to the
 * tested program, to parec and to pactl alike. A recording brackets the program's run:
 * startRecording() before it, stopRecording() after it for the peak.
 */
#pragma once
// A sound server of a test's own: PulseAudio with one null sink, on a
// socket in a temporary folder, ended with the object. A program started
// with `environment()` plays into that sink, and `record()` reads what
// reaches it.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>

class SoundServer {
public:
    static constexpr const char *kSink = "menuloom_test_sink";

    SoundServer()
    {
        if (!m_dir.isValid() || QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
            m_error = QStringLiteral("pulseaudio is not installed (scripts/packages.sh lists it)");
            return;
        }
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Its cookie, state and runtime files stay in the folder.
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.path());
        env.remove(QStringLiteral("DISPLAY"));
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        // Staying in the foreground keeps the daemon a direct child, so the destructor's signals
        // reach it. With -n the default script is not loaded, which leaves the two modules given
        // here, and idle exit is off because no client stays connected between the checks below.
        // Anonymous access lets in clients that run with the system environment and so do not see
        // the cookie in the folder.
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=%1").arg(QLatin1String(kSink)),
                        QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(m_socket)});
        if (!m_server.waitForStarted(10000)) {
            m_error = QStringLiteral("pulseaudio did not start");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000 && m_server.state() == QProcess::Running) {
            // Looking for the socket file first saves starting pactl before there is anything to
            // connect to. Returning here leaves m_error empty, which running() takes for success.
            if (QFileInfo::exists(m_socket) && sinkListed())
                return;
            QThread::msleep(100);
        }
        m_error = QStringLiteral("pulseaudio gave no sink: ") + QString::fromLocal8Bit(m_server.readAll());
    }

    ~SoundServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000)) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
    }

    bool running() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString address() const { return QStringLiteral("unix:") + m_socket; }

    // What a program needs to play into this server.
    void addTo(QProcessEnvironment &env) const { env.insert(QStringLiteral("PULSE_SERVER"), address()); }

    // Starts recording what reaches the sink: 16-bit mono at 8 kHz.
    void startRecording()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        addTo(env);
        m_recorder.setProcessEnvironment(env);
        // A sink's monitor source gives back what is played into the sink. Raw output has no
        // header, so the first sample starts at byte 0.
        m_recorder.start(QStringLiteral("parec"),
                         {QStringLiteral("--device=%1.monitor").arg(QLatin1String(kSink)), QStringLiteral("--raw"),
                          QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                          QStringLiteral("--rate=8000"), QStringLiteral("--latency-msec=50")});
        m_recorder.waitForStarted(10000);
    }

    // Ends the recording; the loudest sample it heard (0 for silence).
    int stopRecording()
    {
        m_recorder.terminate();
        if (!m_recorder.waitForFinished(5000)) {
            m_recorder.kill();
            m_recorder.waitForFinished();
        }
        const QByteArray pcm = m_recorder.readAllStandardOutput();
        int loudest = 0;
        // A lone trailing byte is dropped: 5 bytes give the samples at 0 and 2. Empty output gives
        // 0.
        for (qsizetype i = 0; i + 1 < pcm.size(); i += 2) {
            // Low byte first. quint8 prevents sign extension and qint16 restores the sign: 0x00
            // 0x80 gives -32768, whose absolute value fits because it is taken as an int.
            const int sample = qint16(quint8(pcm[i]) | (quint8(pcm[i + 1]) << 8));
            loudest = std::max(loudest, std::abs(sample));
        }
        return loudest;
    }

private:
    bool sinkListed()
    {
        QProcess pactl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        addTo(env);
        pactl.setProcessEnvironment(env);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
        if (!pactl.waitForFinished(5000))
            return false;
        return pactl.readAllStandardOutput().contains(kSink);
    }

    // Declared first and so destroyed last: the folder outlives the process objects that use it.
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
    QProcess m_recorder;
    QString m_error;
};
