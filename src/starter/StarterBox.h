#ifndef MENULOOM_STARTER_BOX_H
#define MENULOOM_STARTER_BOX_H

/* Shows `message` in a window titled "Error" with an OK button until it is
 * closed; nothing where there is no display to show it on. */
void starter_show_box(const char *message);

#endif
