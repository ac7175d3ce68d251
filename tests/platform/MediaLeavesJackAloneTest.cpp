// JACK's client library keeps a database in shared memory whose lock stays
// taken when a JACK client is killed at the wrong moment, and every later
// client then waits on it for ever: a media player that asked JACK would
// hang there. The media tests run again in a child that finds a stand-in
// of JACK's library in its place, which notes every call: playing a sound
// and a clip, and the device list the backend makes, call none. The
// stand-in is shown to be the library the child loads by a child that asks
// JACK's sink for its device on purpose.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

#ifdef MENULOOM_FAKE_JACK_DIR
// Runs this test program with `filter` in a child that loads the stand-in;
// the child's exit status, and in `calls` what it called of JACK.
int runWithStandIn(const QString &filter, const QString &mark, QByteArray *calls)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString before = env.value(QStringLiteral("LD_LIBRARY_PATH"));
    env.insert(QStringLiteral("LD_LIBRARY_PATH"),
               QStringLiteral(MENULOOM_FAKE_JACK_DIR) + (before.isEmpty() ? QString() : QLatin1Char(':') + before));
    env.insert(QStringLiteral("MENULOOM_JACK_MARK"), mark);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!child.waitForFinished(300000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    QFile f(mark);
    *calls = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}
#endif

TEST(MediaLeavesJackAlone, PlayingAndListingDevicesCallNoJackFunction)
{
#ifndef MENULOOM_FAKE_JACK_DIR
    GTEST_SKIP() << "the machine has no JACK client library to stand in for";
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray calls;
    ASSERT_EQ(runWithStandIn(QStringLiteral("MediaLeavesJackAlone.DISABLED_AskedForOnPurpose"),
                             dir.filePath(QStringLiteral("asked")), &calls),
              0);
    ASSERT_TRUE(calls.contains("jack_client_open")) << "the child did not load the stand-in: " << calls.constData();

    ASSERT_EQ(runWithStandIn(QStringLiteral("MediaPlaybackTest.WaveOpensPlaysAndMovesOn:"
                                            "MediaPlaybackTest.VideoPlaysOntoItsDisplay"),
                             dir.filePath(QStringLiteral("played")), &calls),
              0);
    EXPECT_TRUE(calls.isEmpty()) << "JACK was called: " << calls.constData();
#endif
}

// Run only as the child above: JACK's sink asked for its device directly.
TEST(MediaLeavesJackAlone, DISABLED_AskedForOnPurpose)
{
    void *gst = ::dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(gst, nullptr);
    using Init = void (*)(int *, char ***);
    using Make = void *(*)(const char *, const char *);
    using SetState = int (*)(void *, int);
    using Unref = void (*)(void *);
    auto init = reinterpret_cast<Init>(::dlsym(gst, "gst_init"));
    auto make = reinterpret_cast<Make>(::dlsym(gst, "gst_element_factory_make"));
    auto setState = reinterpret_cast<SetState>(::dlsym(gst, "gst_element_set_state"));
    auto unref = reinterpret_cast<Unref>(::dlsym(gst, "gst_object_unref"));
    ASSERT_TRUE(init && make && setState && unref);
    init(nullptr, nullptr);
    void *sink = make("jackaudiosink", nullptr);
    ASSERT_NE(sink, nullptr) << "GStreamer has no JACK sink here";
    constexpr int StateNull = 1, StateReady = 2;
    setState(sink, StateReady);
    setState(sink, StateNull);
    unref(sink);
}

} // namespace
