/*
 * Finds pages by exact name and holds the single application state. Both lookups are
 * case-sensitive and return the first match in page order. The state is created on first use, and
 * a reset replaces it.
 */
#include "storage/ProjectModel.h"
#include "storage/PageKinds.h"

TFontValue ProjectHeader::defaultHintFont()
{
    TFontValue f;
    f.Name = QStringLiteral("MS   Sans   Serif");
    f.setSize(12);
    f.Color = Colors::clBlue;
    f.Style = fsBold | fsItalic;
    return f;
}

A_CForm *AppState::pageByTabName(const QString &tabName) const
{
    for (const auto &p : PageList)
        if (p->TabName == tabName)
            return p.get();
    return nullptr;
}

A_CForm *AppState::pageByPageName(const QString &pageName) const
{
    for (const auto &p : PageList)
        if (p->PageName == pageName)
            return p.get();
    return nullptr;
}

void AppState::rebuildSubPageNames()
{
    SubPageNames.clear();
    for (const auto &p : PageList)
        if (isSubPageTab(p->TabName))
            SubPageNames << p->PageName;
}

namespace {
AppState *g_state = nullptr;
}

AppState &appState()
{
    if (!g_state)
        g_state = new AppState;
    return *g_state;
}

// References to the state and page pointers taken before this call dangle afterwards.
void resetAppState()
{
    delete g_state;
    g_state = new AppState;
}
