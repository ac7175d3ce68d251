/*
 * Runs the player as a child, learns through a pipe and a socket how its start went, and can end
 * the starter with the child's own wait status. start_player forks, reads the pipe for a failed
 * execution and then the socket for the player's first byte, and returns the outcome. After
 * PLAYER_SHOWN, follow_player waits for the child and passes its status to end_as. The signal
 * handler shares g_player, which holds the child's pid from the fork on and is set back to 0 once
 * the child has been waited for.
 */
#define _GNU_SOURCE
#include "PlayerWatch.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

static const int kPassedOn[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
/* The signals of a program that crashed. */
static const int kCrashes[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};
enum { kPassedOnCount = sizeof kPassedOn / sizeof kPassedOn[0] };

static volatile sig_atomic_t g_player;
/* Set when a signal went on to the player, so that start_player does not take the end it caused
   for a failure. */
static volatile sig_atomic_t g_passed_on;

/* With no player running the signal is dropped. kill is among the calls allowed in a signal
   handler. */
static void pass_on(int signal)
{
    if (g_player > 0) {
        g_passed_on = 1;
        kill((pid_t)g_player, signal);
    }
}

static void block_passed_on(int how, sigset_t *old)
{
    sigset_t set;
    sigemptyset(&set);
    for (int i = 0; i < kPassedOnCount; ++i)
        sigaddset(&set, kPassedOn[i]);
    sigprocmask(how, &set, old);
}

/* Waits again when a signal interrupts it. Any other error gives 0, which reads as a normal end
   with status 0. */
static int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 0;
    return status;
}

player_run start_player(const char *player, char **argv)
{
    player_run run;
    memset(&run, 0, sizeof run);
    run.socket = -1;
    /* The player's end stays open across its execution; the one that
     * tells an execution that failed closes there. */
    int shown[2], failed[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, shown) != 0) {
        run.outcome = PLAYER_NOT_STARTED;
        run.error = errno;
        return run;
    }
    if (pipe2(failed, O_CLOEXEC) != 0) {
        run.outcome = PLAYER_NOT_STARTED;
        run.error = errno;
        close(shown[0]);
        close(shown[1]);
        return run;
    }
    char number[16];
    /* The variable is set before the fork so that the child inherits it, and the starter removes
       it from its own environment right after. */
    snprintf(number, sizeof number, "%d", shown[1]);
    setenv(STARTER_FD_VARIABLE, number, 1);
    const pid_t parent = getpid();
    sigset_t old;
    /* From the fork until the handlers are in place, a signal stays pending instead of ending the
       starter before the player's pid is known. */
    block_passed_on(SIG_BLOCK, &old);
    const pid_t pid = fork();
    if (pid == 0) {
        /* The player goes with the starter, whatever ends it. */
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        /* If the starter died before prctl took effect, no death signal would come; a changed
           parent shows that case. */
        if (getppid() != parent)
            _exit(1);
        /* A signal mask survives execv, so without this the player would start with these signals
           blocked. */
        sigprocmask(SIG_SETMASK, &old, NULL);
        close(shown[0]);
        close(failed[0]);
        /* Only the child's copy of the flag is cleared, so this end alone passes into the player. */
        fcntl(shown[1], F_SETFD, 0);
        execv(player, argv);
        const int e = errno;
        ssize_t ignored = write(failed[1], &e, sizeof e);
        (void)ignored;
        _exit(127);
    }
    unsetenv(STARTER_FD_VARIABLE);
    /* The starter must drop its copies of the far ends, or the reads below would never see them
       closed. */
    close(shown[1]);
    close(failed[1]);
    if (pid < 0) {
        run.outcome = PLAYER_NOT_STARTED;
        run.error = errno;
        sigprocmask(SIG_SETMASK, &old, NULL);
        close(shown[0]);
        close(failed[0]);
        return run;
    }
    run.pid = pid;
    g_player = pid;
    g_passed_on = 0;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = pass_on;
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kPassedOnCount; ++i)
        sigaction(kPassedOn[i], &action, NULL);
    sigprocmask(SIG_SETMASK, &old, NULL);

    int e = 0;
    ssize_t n;
    /* A successful execution closes the last writing end, and the read gives 0. A whole int means
       that execv failed and this is its errno. */
    while ((n = read(failed[0], &e, sizeof e)) < 0 && errno == EINTR)
        ;
    close(failed[0]);
    if (n == (ssize_t)sizeof e) {
        run.status = wait_for(pid);
        run.outcome = PLAYER_NOT_STARTED;
        run.error = e;
        close(shown[0]);
        g_player = 0;
        return run;
    }
    char said = 0;
    /* One byte says that the player has come up; 0 means that its end was closed without a word. */
    while ((n = read(shown[0], &said, 1)) < 0 && errno == EINTR)
        ;
    run.socket = shown[0];
    if (n == 1) {
        run.outcome = PLAYER_SHOWN;
        return run;
    }
    run.status = wait_for(pid);
    g_player = 0;
    close(shown[0]);
    run.socket = -1;
    /* A player that ended at its own wish, or that someone ended (a signal
     * passed on, or one sent to it), is no failure to start; an error
     * status or a crash is. */
    int failed_to_start = WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0;
    if (WIFSIGNALED(run.status))
        for (size_t i = 0; i < sizeof kCrashes / sizeof kCrashes[0]; ++i)
            failed_to_start |= WTERMSIG(run.status) == kCrashes[i];
    /* Status 3 or SIGSEGV gives PLAYER_FAILED, status 0 or SIGKILL PLAYER_ENDED. After a signal
       was passed on, even status 3 counts as ended. */
    run.outcome = failed_to_start && !g_passed_on ? PLAYER_FAILED : PLAYER_ENDED;
    return run;
}

void end_as(int status)
{
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        /* The player's crash is told as the starter's own, without a core
         * file of the starter. */
        const struct rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        struct sigaction action;
        memset(&action, 0, sizeof action);
        /* For SIGTERM and the others passed on, pass_on may still be installed and would swallow
           the raise, so the default action comes back first. */
        action.sa_handler = SIG_DFL;
        sigaction(signal, &action, NULL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        sigprocmask(SIG_UNBLOCK, &set, NULL);
        raise(signal);
        /* Reached only when the signal's default action does not end the process. The status then
           follows the shell's custom: 128 + 15 = 143 for SIGTERM. */
        _exit(128 + signal);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

void follow_player(player_run *run)
{
    if (run->socket >= 0)
        close(run->socket);
    run->status = wait_for(run->pid);
    g_player = 0;
    end_as(run->status);
}

void describe_end(int status, char *out, int size)
{
    if (WIFSIGNALED(status))
        snprintf(out, (size_t)size, "it was stopped by signal %d, %s", WTERMSIG(status), strsignal(WTERMSIG(status)));
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        snprintf(out, (size_t)size, "the libraries it needs could not be loaded (status 127)");
    else
        snprintf(out, (size_t)size, "it ended with status %d", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}
