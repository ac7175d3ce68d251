#pragma once
// The fixed defaults of a blank page, shared by the new-project wizard and
// the New Page dialog, and the names of the special page kinds.
#include <QString>

// Who makes a blank page; it decides the timing, the selection and whether
// the design area moves to the new tab.
enum class BlankPageCreator { FinishMain, FinishOther, CancelMain, NewPage };

struct BlankPageNames {
    QString caption;  // the page form's caption
    QString pageName; // the tab's caption
    QString tabName;  // the tab's name
};

struct BlankPageRole {
    int staytime;
    bool clickContinue;
    bool selected;
    bool moveDesignArea;
};

BlankPageRole blankPageRole(BlankPageCreator creator);

// A special page kind: its "Page" radio caption or wizard tab caption, the
// caption and PageName of the page made, and its TabName.
struct SpecialPageKind {
    const char *group;
    const char *caption;
    const char *tabName;
};

// Main, splash, screen background, agreement, security, exit.
const SpecialPageKind *wizardPageKinds();
constexpr int kWizardPageKinds = 6;
