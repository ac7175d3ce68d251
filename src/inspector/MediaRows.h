#pragma once
// The rows of the AVI clip (TMAvi), the browser (TMPHtml), the slide show
// (TMSlideShow), the media player (TMMediaPlayer) and the Flash movie
// (TMPFlash), and the browser-style switch that renames the browser's
// target row when its style changes.
#include "inspector/InspectorRows.h"

class InspectorWorkspace;
class TInspector;

RowList aviRows(InspectorWorkspace *ws);
RowList htmlRows(InspectorWorkspace *ws);
RowList slideShowRows(InspectorWorkspace *ws);
RowList mediaPlayerRows(InspectorWorkspace *ws);
RowList flashRows(InspectorWorkspace *ws);

// The browser's target row for a style ("WebSite", "File", "Folder"); its
// key is the style.
RowSpec browserTargetRow(const QString &style);

// Installs the browser-style switch into the inspector's change handler.
void installBrowserStyleSwitch(TInspector &inspector, InspectorWorkspace *ws);

// The switch runs again from the change events its own renaming raises;
// each nested run finds the rows switched and only refills the selector.
// A run nested deeper than this stops at once (it would mean the rows
// never settle).
inline constexpr int kMaxBrowserSwitchDepth = 8;
struct BrowserSwitchStats {
    int deepest = 0; // the deepest nesting seen
    int stopped = 0; // runs stopped by the depth limit
};
BrowserSwitchStats &browserSwitchStats();
