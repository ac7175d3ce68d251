#pragma once
// The project as it lives in memory, the same in designer and player: page
// records in tab order, the project header, the player's pending pages and
// the files taken from a single executable, and the application-wide state.
// Nothing here needs widgets; windows are linked by guarded pointers.
#include "storage/Types.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum class AppRole { None, Designer, Player };

// One page of the project. A new record starts with every field zero, empty
// or False; the readers and creators set their own defaults.
struct A_CForm {
    QPointer<QObject> PageForm; // design surface or page window; null until built
    QString PageName;
    QString TabName;
    int Staytime = 0;
    bool ClickContinue = false;
    TColor BackColor = 0;
    TColor GradualColor = 0;
    QString BackImageStyle;
    QString GradualStyle;
    bool TransparentColor = false;
    TColor TransparentColorValue = 0;
    QString StartAction;
    QString Files;
    QString Parameter;
    QString Closeb; // "True" or "False"
    int HintC = 0;
    int HintP = 0;
    bool Selected = false;
    bool Shadow = false;
    TColor ShadowColor = 0;
    int ShadowXoff = 0;
    int ShadowYoff = 0;
    int ShadowAlpha = 0;
    // The designer keeps the page's shape region with its design surface.
    bool FadeIn = false;
    int FadeInDelay = 0;
    int FadeInStep = 0;
    bool FadeOut = false;
    int FadeOutDelay = 0;
    int FadeOutStep = 0;
    QStringList TextObjectNames;
    QStringList ImageObjectNames;
    QStringList MediaObjectNames;
    QString PageShape;
    QString BorderStyle;
    QString CursorFile;
    QString CursorHint;
    bool CursorShowHint = false;
};

// The project header: the title and the balloon-hint style.
struct ProjectHeader {
    QString Caption;
    bool Enabled = true;
    THintDirection HintDirection = THintDirection::hdUpRight;
    TColor HintColor = Colors::clYellow;
    TColor HintBorderColor = Colors::clRed;
    TColor HintShadowColor = Colors::clPurple;
    TFontValue HintFont = defaultHintFont();
    int HintPauseTime = 600;
    int HintHidePauseTime = 1000;
    int HintShortPauseTime = 100;

    static TFontValue defaultHintFont();
};

// A page of the player whose window is not built yet.
struct mt_AutoList {
    QList<QByteArray> PageLines; // the page block, marker lines included
    QByteArray ObjectData;       // the page's object file, still compressed
    QString PageName;
    QString TabName;
    int Width = 0;
    int Height = 0;
    QString Caption;
};

// A file taken from a single executable.
struct mt_Exe {
    QList<QByteArray> Lines; // inflated lines; designer only
    QByteArray Data;         // the bytes as packed
    QString FileName;
};

// The designer's settings that code below the designer needs.
struct DesignerSettingsValues {
    QString DefaultPath; // the project's CD root
    // The text a new edit object expects on a security page.
    QString AccurateText = QStringLiteral("Kiv");
    // Grid steps of the design surface (2 to 99).
    int GridX = 8;
    int GridY = 8;
};

// The application-wide variables that designer and player both use, one
// instance, resettable for tests. What only the designer uses (current page,
// selection, inspected object, modified flag) lives with the designer.
struct AppState {
    AppRole Role = AppRole::None;
    std::vector<std::unique_ptr<A_CForm>> PageList;
    ProjectHeader ProjectOptions;
    // The program's title: "Menuloom" in the designer, the project's title
    // in the player. It names the program, never a window: each window's
    // title bar shows that window's own caption.
    QString ApplicationTitle;
    QStringList SubPageNames;
    std::vector<mt_AutoList> PendingPages;
    std::vector<mt_Exe> PackedFiles;
    QString DesignerFolder;
    QString ExeFileName;
    DesignerSettingsValues DesignerSettings;

    // Program-wide values of the player.
    QString WindowsPlatform = QStringLiteral("NT");
    int FadeInStepValue = 0;
    int FadeOutStepValue = 0;
    bool PageSequenceStarted = false;

    bool isPlayer() const { return Role == AppRole::Player; }
    bool isDesigner() const { return Role == AppRole::Designer; }

    // The record whose TabName is exactly `tabName`, or null.
    A_CForm *pageByTabName(const QString &tabName) const;
    // The record whose PageName is exactly `pageName`, or null.
    A_CForm *pageByPageName(const QString &pageName) const;
    // Rebuilds SubPageNames: the PageNames of pages whose TabName begins
    // with "SUB" (upper-cased), in page order.
    void rebuildSubPageNames();
};

AppState &appState();
void resetAppState();

