/* The starter: the "autorun.exe" of a disc. It judges its own name first,
 * as the player does; reads the list of the player's packs beside itself
 * (AutoRunRuntime/packs.list); makes the core part of the runtime in the
 * user's cache from the core pack when it is not there and whole; and
 * starts the player from there, telling it where it was started from,
 * where its runtime is and where the disc's packs are, and watching it
 * until its first window. On a second start it reads nothing of the disc
 * but the list. Whatever keeps the menu from being shown is said in a
 * small window (StarterBox.c) and on the error output. */
#define _GNU_SOURCE
#include "PlayerWatch.h"
#include "RuntimeCache.h"
#include "StarterBox.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

/* A starter is told from any other program by this text in its first
 * bytes: it lies in a note section, which the linker puts at the start. */
__attribute__((used, section(".note.menuloom"), aligned(4))) static const struct {
    unsigned namesz, descsz, type;
    char name[12];
    char desc[28];
} kStarterNote = {12, 28, 1, "Menuloom-AR", "MENULOOM-AUTORUN-STARTER-1"};

/* The disc's folder of packs, beside the starter. */
static const char kPacks[] = "AutoRunRuntime";

/* Build folders unused for this long are cleared. */
enum { kUnusedDays = 30 };

#ifdef MENULOOM_STARTER_TEST_HOOKS
/* The test build's starter: MENULOOM_TEST_STARTER_STEP=N kills it at the
 * Nth step of making its cache, and every step is told on the error
 * output; MENULOOM_TEST_STARTER_NO_BOX leaves the window out. */
static int g_steps, g_kill_at;
static void test_step(const char *name)
{
    ++g_steps;
    fprintf(stderr, "starter step: %d %s\n", g_steps, name);
    if (g_steps == g_kill_at)
        raise(SIGKILL);
}
#endif

static int refuse(const char *format, ...) __attribute__((format(printf, 1, 2)));
static int refuse(const char *format, ...)
{
    char message[4096];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    fprintf(stderr, "%s\n", message);
    starter_show_box(message);
    return 1;
}

/* Whether the last component of `path` is the player's name,
 * "autorun.exe" in any case, as the player itself judges its name. */
static int named_as_player(const char *path)
{
    if (!path)
        return 0;
    const char *slash = strrchr(path, '/');
    return strcasecmp(slash ? slash + 1 : path, "autorun.exe") == 0;
}

/* The reasons why the places of the cache did not serve, one after the
 * other. */
static char g_reasons[4096];
static void add_reason(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void add_reason(const char *format, ...)
{
    const size_t used = strlen(g_reasons);
    if (used + 3 >= sizeof g_reasons)
        return;
    if (used)
        strcat(g_reasons, "; ");
    va_list args;
    va_start(args, format);
    vsnprintf(g_reasons + strlen(g_reasons), sizeof g_reasons - strlen(g_reasons), format, args);
    va_end(args);
}

/* Everything the player is started with. */
typedef struct {
    const char *self;        /* the starter's own file */
    char packs[PATH_MAX + 32]; /* the disc's folder of packs */
    char **argv;
    mlrc_packs list;
    int disc;
} start;

/* The player's search path names the lib folders of the media and web
 * parts, which it unpacks later; the dynamic loader never looks again in
 * a folder that was missing when it first looked there, so each part the
 * disc carries has one in its place until it is made. */
static void make_room_for_parts(const start *s, const char *build)
{
    for (int i = 0; i < 2; ++i) {
        const char *part = i == 0 ? "media" : "web";
        char folder[MLRC_PATH_SIZE + 64];
        snprintf(folder, sizeof folder, "%s/%s/lib", build, part);
        if (mlrc_pack_of(&s->list, part))
            mlrc_make_folders(folder, 0);
    }
}

static player_run run_player(const start *s, const char *build)
{
    static char player[MLRC_PATH_SIZE + 64];
    snprintf(player, sizeof player, "%s/core/player", build);
    setenv("MENULOOM_STARTED_AS", s->self, 1);
    setenv("MENULOOM_RUNTIME", build, 1);
    setenv("MENULOOM_RUNTIME_PACKS", s->packs, 1);
    /* The player takes its role from the name it is started under. */
    s->argv[0] = (char *)s->self;
    return start_player(player, s->argv);
}

/* What became of a player started from a place. */
enum { PLAYED, NEXT_PLACE, REFUSED };

/* Starts the player from the core part in `build`. A player that fails
 * before its first window has its part checked by the digests its stamp
 * keeps: a part that lost its bytes is made again, once, and the player
 * started again; otherwise the failure is said. */
static int play_from(const start *s, const mlrc_part_request *core, const char *build, int *code)
{
    for (int attempt = 0;; ++attempt) {
        player_run run = run_player(s, build);
        if (run.outcome == PLAYER_SHOWN)
            follow_player(&run);
        if (run.outcome == PLAYER_ENDED)
            end_as(run.status);
        if (run.outcome == PLAYER_NOT_STARTED) {
            if (run.error == EACCES || run.error == EPERM) {
                add_reason("programs cannot be run from \"%s\" (%s)", build, strerror(run.error));
                return NEXT_PLACE;
            }
            *code = refuse("The menu cannot be shown: the player \"%s/core/player\" cannot be started (%s).", build,
                           strerror(run.error));
            return REFUSED;
        }
        char how[256];
        describe_end(run.status, how, sizeof how);
        char why[MLRC_WHY_SIZE] = "";
        if (attempt == 0 && !mlrc_part_ready(core, MLRC_FULL)) {
            fprintf(stderr, "The player's files in \"%s\" are damaged (%s): they are unpacked again.\n", build, how);
            const int made = mlrc_make_part(core, MLRC_FULL, why, sizeof why);
            if (made == MLRC_READY)
                continue;
            if (made == MLRC_DISC_REFUSED) {
                *code = refuse("The menu cannot be shown: the disc is damaged (%s). Publish the project again.", why);
                return REFUSED;
            }
            *code = refuse("The menu cannot be shown: the player's files in \"%s\" are damaged and cannot be "
                           "unpacked again (%s).",
                           build, why);
            return REFUSED;
        }
        *code = refuse("The menu cannot be shown: the player ended before it showed its window (%s).", how);
        return REFUSED;
    }
}

int main(int argc, char **argv)
{
    (void)argc;
    (void)kStarterNote;
    /* Under any other name it ends, having written nothing. */
    if (!named_as_player(argv[0]))
        return 0;
#ifdef MENULOOM_STARTER_TEST_HOOKS
    if (getenv("MENULOOM_TEST_STARTER_STEP")) {
        g_kill_at = atoi(getenv("MENULOOM_TEST_STARTER_STEP"));
        mlrc_set_step_hook(test_step);
    }
#endif
    /* The disc: the folder of the starter's own file, which the player
     * reads as its own too, so it must bear the player's name as well. */
    static char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return refuse("The menu cannot be shown: the starter cannot find where it lies (%s).", strerror(errno));
    self[n] = '\0';
    if (!named_as_player(self))
        return 0;
    static start s;
    s.self = self;
    s.argv = argv;
    static char disc[PATH_MAX];
    snprintf(disc, sizeof disc, "%s", self);
    *strrchr(disc, '/') = '\0';
    snprintf(s.packs, sizeof s.packs, "%s/%s", disc[0] ? disc : "", kPacks);
    char why[MLRC_WHY_SIZE];
    s.disc = mlrc_open_disc(disc[0] ? disc : "/", why, sizeof why);
    if (s.disc < 0)
        return refuse("The menu cannot be shown: %s.", why);

    /* The list of the packs, found on the disc. */
    int refused = 0;
    if (!mlrc_read_list_on_disc(s.disc, kPacks, &s.list, &refused, why, sizeof why)) {
        if (refused)
            return refuse("The menu cannot be shown: the disc is damaged (%s). Publish the project again.", why);
        return refuse("The menu cannot be shown: %s. Publish the project again.", why);
    }

    /* The core part, in the first place of the cache that holds it whole
     * or can take it, and from which programs may run; the player started
     * from there. */
    mlrc_place places[4];
    const int count = mlrc_cache_places(places, 4);
    for (int i = 0; i < count; ++i) {
        const mlrc_place *place = &places[i];
        if (!mlrc_place_runs_programs(place)) {
            add_reason("programs may not be run from \"%s\" (its file system is mounted noexec)", place->folder);
            continue;
        }
        static char build[MLRC_PATH_SIZE + 32];
        if (snprintf(build, sizeof build, "%s/%s", place->folder, s.list.build) >= (int)sizeof build) {
            add_reason("the path of \"%s\" is too long", place->folder);
            continue;
        }
        const mlrc_part_request core = {build, "core", s.disc, kPacks, &s.list};
        if (!mlrc_place_is_own(place) || !mlrc_part_ready(&core, MLRC_QUICK)) {
            if (!mlrc_make_place(place, why, sizeof why)) {
                add_reason("%s", why);
                continue;
            }
            const int made = mlrc_make_part(&core, MLRC_QUICK, why, sizeof why);
            if (made == MLRC_DISC_REFUSED)
                return refuse("The menu cannot be shown: the disc is damaged (%s). Publish the project again.", why);
            if (made != MLRC_READY) {
                add_reason("%s", why);
                continue;
            }
        }
        mlrc_touch_used(build);
        mlrc_clear_stale(place->folder, s.list.build, kUnusedDays, time(NULL));
        make_room_for_parts(&s, build);
        int code = 1;
        if (play_from(&s, &core, build, &code) == REFUSED)
            return code;
    }
    if (count == 0)
        add_reason("there is neither a home folder nor a temporary folder to write in");
    return refuse("The menu cannot be shown: the player's files cannot be unpacked on this computer (%s).",
                  g_reasons);
}
