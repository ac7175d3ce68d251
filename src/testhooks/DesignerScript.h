#pragma once
// Test hook for end-to-end runs of the designer, for process tests only.
// With MENULOOM_TEST_HOOK=designer and MENULOOM_TEST_DESIGNER_SCRIPT=<file>
// the designer, once its first showing is done, works through the file's
// steps as a user would and then ends. One step a line; blank lines and
// lines beginning with "#" are skipped:
//   tool <ActionName>    presses that tool button (or any action)
//   command <ActionName> runs that menu command and prints "done: <name>"
//   key <keys>           presses that key combination ("Ctrl+S") as the
//                        window system delivers it, shortcuts first, and
//                        prints "done: key <keys>"
//   menu <ActionName>    opens the menu bar's menu that holds that command
//                        with a click and clicks the command; prints
//                        "done: menu <name>"
//   click <x> <y>        a left click at that point of the current page
//   wait-player          waits (at most 20 s) until a player runs
//   no-player            waits (at most 20 s) until the CD root's player
//                        has ended; prints "player: gone" (or "player:
//                        running")
//   page-tab <caption>   clicks the page tab with that caption
//   list                 prints "object: <name>" for each object of the
//                        current page
//   pause                prints "pause" and waits for one line on standard
//                        input: the test asks the window system meanwhile
//   unset <VARIABLE>     removes a variable from the environment that the
//                        programs it starts inherit
//   wizard <step>        queued for the next showing of the new-project
//                        wizard, which then prints "dialog: NewProjectForm"
//                        and takes the queued steps in order: "folder
//                        <path>" and "title <text>" type into the folder
//                        and title boxes, "check <BoxName>" clicks a box,
//                        "tab <caption>" clicks the tab of that caption,
//                        "shot <name>" as below,
//                        "finish" and "cancel" click those buttons; a
//                        wizard still open afterwards is closed by its
//                        close box
//   pages                prints one "page: " line per page of the project
//                        (names, caption and the settings a blank page
//                        gets) and the title as "title: <title>"
//   timed <ActionName>   runs that command, lets the designer run for
//                        150 ms (the grips show), paints the main window
//                        and prints "took: <name> <ms>", the whole time
//   count                prints "objects: <n>", the number of objects of
//                        the current page
//   tab <index>          makes that page tab the current one, as a click
//                        on the tab does
//   pointer <x> <y>      moves the mouse pointer to that point of the
//                        screen
//   settle <ms>          lets the designer run for that long (the frames'
//                        grip timers included)
//   repaint              paints the whole main window at once, every page
//                        object, frame and grip on it, and prints
//                        "painted"
//   measure <ActionName> runs that command, then what it left queued (the
//                        grips' showing and the painting it asks for
//                        included); prints "measured: command <name>
//                        <microseconds>"
//   measure-open <folder> the same for Open, its folder dialog answered
//                        with <folder> ("measured: open Open2 <us>")
//   measure-click <name> a click on the middle of that object of the
//                        current page, until what it changed (the
//                        inspector's rows with it) is painted: "measured: click <name>
//                        <us>", then "inspected: <name>"
//   measure-tab <index>  makes that page tab current, until it is painted:
//                        "measured: tab <index> <us>"
//   idle <ms>            runs the event loop for that long, as an idle
//                        designer does, and prints "idle: <microseconds of
//                        processor time>"
//   peak                 prints "peak: <KiB>", the peak resident memory
//   shot <name>          writes the whole screen as <name>.png into the
//                        folder MENULOOM_TEST_SHOTS names and prints
//                        "shot: <name>"
//   select <ObjectName>  clicks the middle of that object of the current
//                        page
//   row <Key> <text>     clicks the value cell of that inspector row, types
//                        the text over it and presses Enter (in a <Key>
//                        here, in pick's and in editor's, "_" stands for a
//                        space of the row's key: "Click_Action")
//   pick <Key> <entry>   opens that row's drop-down and clicks the entry
//   editor <Key>         clicks that row's cell, then its "..." button
//   dialog <Name> <step> queued for the next showing of the dialog of that
//                        name (the name printed as "dialog: <Name>"); its
//                        steps are taken in order: "type <Child> <text>"
//                        types into a box (in a box of several lines \n
//                        is typed as Return), "key <Child> <keys>" presses
//                        the keys there ("Ctrl+A"), "choose <Combo>
//                        <entry>" opens the combo box with a click and
//                        clicks the entry, "click <Child>" and "check
//                        <Child>" click a button (by object name or
//                        caption), "shot <name>" as above, "settle <ms>",
//                        "idle" waits (at most 120 s) until the writer
//                        window's job has ended, "close" closes it by its
//                        close box; a dialog still open afterwards is closed
//                        by its close box
//   preview-template <file> shows that page template's preview as
//                        "Preview Page" does (a dialog named
//                        PreviewPageTemplate, which "dialog" steps can
//                        drive; their step "objects" prints "object: <name>
//                        <class> <x> <y> <width> <height> <caption>" per
//                        object, placed on the screen), then prints "done:
//                        preview-template"
//   answer <kind> <text> queued answer of the desktop's next common dialog
//                        of that kind: "file <path>", "folder <path>",
//                        "color <number>", "font <size>" (the font as it
//                        was, in that size); a dialog without an answer
//                        queued is cancelled
// An unknown step prints "script: <step>" and ends the run.
class TMainForm;

// True when a script was named; it has then been run.
bool runDesignerScript(TMainForm *mainForm);
