#ifndef MENULOOM_PLAYER_WATCH_H
#define MENULOOM_PLAYER_WATCH_H
/* The player, started by the starter as a child process and watched until
 * it has come up: it tells the starter when its first window is shown
 * (or, where nothing can be played, before the box that says why) on the
 * socket named by MENULOOM_STARTER_FD. Until then the starter can tell a
 * player that could not start from its part (the dynamic loader failed,
 * it crashed) from one that did; from then on it only waits for the
 * player's end and ends the same way. Signals that end a program
 * (SIGTERM, SIGINT, SIGHUP, SIGQUIT) are passed on to the player, and the
 * player is killed if the starter dies. */

/* The variable that names the player's end of the socket. */
#define STARTER_FD_VARIABLE "MENULOOM_STARTER_FD"

typedef enum {
    PLAYER_SHOWN,       /* it showed its first window */
    PLAYER_ENDED,       /* it ended before that, at its own wish or at a signal that ends a program */
    PLAYER_FAILED,      /* it failed before that: an error status or a crash */
    PLAYER_NOT_STARTED  /* it could not be executed: `error` says why */
} player_outcome;

typedef struct {
    player_outcome outcome;
    int pid;
    int status; /* the wait status, once it ended */
    int error;  /* errno of executing it */
    int socket; /* the starter's end of the socket */
} player_run;

/* Starts the program `player` with `argv` and waits until it has shown its
 * first window or ended. */
player_run start_player(const char *player, char **argv);

/* After PLAYER_SHOWN: waits for the player's end, and ends as it did. */
__attribute__((noreturn)) void follow_player(player_run *run);

/* Ends as a process with the wait status `status` ended. */
__attribute__((noreturn)) void end_as(int status);

/* How a player ended, in words: "it ended with status 127". */
void describe_end(int status, char *out, int size);

#endif
