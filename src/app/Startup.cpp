/*
 * Turns the program's name and arguments into a StartupPlan, and holds the form names that the
 * designer's start creates from. The plan is worked out without side effects, and a name that
 * matches neither program leaves the role at None.
 */
#include "app/Startup.h"

// The order matters: the caller makes the first entry itself as the main form and creates the rest
// by name from index 1.
const char *const kDesignerForms[] = {
    "TMainForm",        "TSplashForm",      "TEditForm",       "TColorForm",
    "TImageEditorForm", "TRichTextBoxForm", "TTextForm",       "TAutoRunForm",
    "TGridForm",        "TNewProjectForm",  "TObjectGroupForm", "TPageGroupForm",
    "TObjectSizeForm",  "TSelectPageForm",  "TAboutForm",      "TInfoNewForm",
    "TStartAction",     "TCreateFolderForm", "TDesignColorForm", "TCopyFileForm",
    "TTempForm",        "TConvertForm",     "TProjectOptionsForm", "TExeFileForm",
    "TCDWriterForm",    "TPublishForm",     "TSaveChangeForm", "TSavingForm",
    "TShadow",
};
const int kDesignerFormCount = int(sizeof(kDesignerForms) / sizeof(kDesignerForms[0]));

const char *const kConverterForms[] = {"TMainForm", "TSplashForm", "TConvertForm"};
const int kConverterFormCount = int(sizeof(kConverterForms) / sizeof(kConverterForms[0]));

namespace {
bool hasToken(const QStringList &arguments, const char *token)
{
    const QString t = QString::fromLatin1(token);
    // Only the argument is lower-cased, so a token must itself be written in lower case to match.
    for (const QString &a : arguments)
        if (a.toLower() == t)
            return true;
    return false;
}
} // namespace

StartupPlan planStartup(const QString &program, const QStringList &arguments)
{
    StartupPlan plan;
    QString name = program;
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    plan.runningName = name;
    // Letter case is ignored for the match alone: "/mnt/cd/AUTORUN.EXE" gives the player, while
    // runningName stays "AUTORUN.EXE".
    const QString upper = name.toUpper();
    if (upper == QString::fromLatin1(kDesignerName).toUpper()) {
        plan.role = AppRole::Designer;
        plan.converter = hasToken(arguments, kConverterToken);
    } else if (upper == QString::fromLatin1(kPlayerName).toUpper()) {
        plan.role = AppRole::Player;
        plan.testRun = hasToken(arguments, kTestRunToken);
    }
    return plan;
}
