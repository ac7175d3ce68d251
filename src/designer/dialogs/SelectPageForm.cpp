/*
 * Runs the dialog that adds a page to the project. One table of page kinds drives both halves:
 * ShowAddPage uses it to disable the special kinds the project already has and to preselect the
 * first one still free, and Button1Click uses it to turn the checked radio button into captions,
 * tab names and a template tab. The OK handler then makes the page by template, clone or blank
 * page, working through the window pointer given to the constructor. The project's page list is
 * the shared state that decides which kinds remain on offer.
 */
#include "designer/dialogs/SelectPageForm.h"
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/document/CommandHosts.h"
#include "designer/library/PageTemplates.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Ties a radio button to the names its page gets. The button is held as a pointer to member, so
// the table can be constant and is resolved per dialog with this->*k.radio.
struct KindRow {
    QRadioButton *TSelectPageForm::*radio;
    const char *caption;  // page form caption and PageName
    // Doubles as the marker of the kind: both methods treat an empty string as the sub page, which
    // may be added repeatedly, and a filled one as a page the project holds once.
    const char *tabName;  // empty: the next sub-page name
    int templateKind;     // the chooser's tab
};

// The special kinds in the order the preselection tries them, then the
// sub page.
const KindRow kRows[] = {
    {&TSelectPageForm::RadioButton3, "Splash Screen Page", "SplashPage", 1},
    {&TSelectPageForm::RadioButton4, "Screen Background Page", "ScreenPage", 2},
    {&TSelectPageForm::RadioButton5, "Agreement Page", "AgreementPage", 3},
    {&TSelectPageForm::RadioButton6, "Security Page", "SecurityPage", 4},
    {&TSelectPageForm::RadioButton10, "InfoPage", "InfoPage", 6},
    {&TSelectPageForm::RadioButton7, "Exit Page", "ExitPage", 5},
    {&TSelectPageForm::RadioButton8, "Sub Page", "", 7},
};

// A TabName is also the page's file name, and file names on the disc do
// not differ by case alone: a name is taken in any letter case.
bool tabNameTaken(const QString &name)
{
    // The list is read afresh on each call, so a special kind becomes available again once its
    // page has left the list. For example, a page stored as "splashpage" blocks "SplashPage".
    for (const auto &p : appState().PageList)
        if (p->TabName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The window pointer is only stored here and is first used when OK makes a page, so it must still
// be valid then.
TSelectPageForm::TSelectPageForm(QWidget *parent, NewPageWindow *window)
    : QDialog(parent), m_window(window)
{
    setObjectName(QStringLiteral("SelectPageForm"));
    setWindowTitle(QStringLiteral("New Page"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    auto *pageBox = new QGroupBox(QStringLiteral("Page"), this);
    auto *pageLayout = new QVBoxLayout(pageBox);
    // The box passed as parent also sets the exclusive group: Qt unchecks only auto-exclusive
    // siblings under the same parent. That lets the page kind and the way of making it be chosen
    // independently.
    auto radio = [](QWidget *box, QVBoxLayout *l, const char *name, const char *text) {
        auto *r = new QRadioButton(QString::fromLatin1(text), box);
        r->setObjectName(QString::fromLatin1(name));
        l->addWidget(r);
        return r;
    };
    RadioButton8 = radio(pageBox, pageLayout, "RadioButton8", "Sub Page");
    RadioButton3 = radio(pageBox, pageLayout, "RadioButton3", "Splash Screen");
    RadioButton4 = radio(pageBox, pageLayout, "RadioButton4", "Screen Background");
    RadioButton5 = radio(pageBox, pageLayout, "RadioButton5", "Agreement Page");
    RadioButton6 = radio(pageBox, pageLayout, "RadioButton6", "Security Page");
    RadioButton10 = radio(pageBox, pageLayout, "RadioButton10", "Info Page");
    RadioButton7 = radio(pageBox, pageLayout, "RadioButton7", "Exit Page");
    row->addWidget(pageBox);
    auto *makeBox = new QGroupBox(QStringLiteral("Create Page"), this);
    auto *makeLayout = new QVBoxLayout(makeBox);
    RadioButton1 = radio(makeBox, makeLayout, "RadioButton1", "Blank Page");
    RadioButton2 = radio(makeBox, makeLayout, "RadioButton2", "Select From Template..");
    RadioButton9 = radio(makeBox, makeLayout, "RadioButton9", "Clone Current Page");
    makeLayout->addStretch();
    RadioButton1->setChecked(true);
    row->addWidget(makeBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    // Has to follow the filling of the layouts, because the size hint is computed from the widgets
    // they hold.
    setFixedSize(sizeHint());
    connect(Button1, &QPushButton::clicked, this, &TSelectPageForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TSelectPageForm::Button2Click);
}

bool TSelectPageForm::ShowAddPage()
{
    // Only the page kind is set anew on each run; the way of making the page keeps its last choice
    // if the dialog object is used again.
    bool preselected = false;
    for (const KindRow &k : kRows) {
        QRadioButton *r = this->*k.radio;
        const bool special = *k.tabName != 0;
        // A sub page is never disabled. With "SplashPage" and "ScreenPage" present, the first two
        // rows are disabled and the third, the agreement page, gets checked.
        r->setEnabled(!special || !tabNameTaken(QString::fromLatin1(k.tabName)));
        if (special && r->isEnabled() && !preselected) {
            r->setChecked(true);
            preselected = true;
        }
    }
    if (!preselected)
        RadioButton8->setChecked(true);
    const int result = seams::dialogs().run(this, QStringLiteral("SelectPageForm"));
    // Runs after Cancel as well, since the result is only looked at afterwards.
    designer().document.contentChanged();
    return result == QDialog::Accepted;
}

void TSelectPageForm::Button2Click() { reject(); }

void TSelectPageForm::Button1Click()
{
    // Starts from the last row, so the sub page must stay at the end of the table. It is the
    // fallback when no enabled radio button is checked; a checked but disabled one does not count.
    const KindRow *kind = &kRows[std::size(kRows) - 1];
    for (const KindRow &k : kRows)
        if ((this->*k.radio)->isChecked() && (this->*k.radio)->isEnabled())
            kind = &k;
    const bool sub = *kind->tabName == 0;
    DesignerContext &d = designer();
    auto refuse = [this] {
        seams::messageBoxes().show(QStringLiteral("No free sub page name is left: the project cannot hold another page."),
                                   QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok, this);
    };

    if (RadioButton2->isChecked()) {
        // The dialog leaves the screen before the template chooser opens. Its result is already
        // Accepted by then, so ShowAddPage returns true even when the chooser is cancelled.
        hide();
        accept();
        PageTemplateEntry entry;
        if (pageTemplates().choose(kind->templateKind, 1, &entry)) {
            // The name is fetched only after a template was chosen. An empty name means none is
            // free; the message then appears with the dialog already closed, unlike in the other
            // two ways.
            const QString tabName = sub ? m_window->nextSubPageName() : QString::fromLatin1(kind->tabName);
            if (tabName.isEmpty()) {
                refuse();
            } else {
                // Builds the template's path below the designer folder: group "A" and name "B"
                // give Option/Pages/A/B.
                const QString path = QDir(appState().DesignerFolder)
                                         .filePath(QStringLiteral("Option/Pages/") + entry.group + QLatin1Char('/') +
                                                   entry.name);
                // An info page gets the same names as the blank and clone
                // ways give it, so the kind counts as present afterwards.
                pageTemplates().addPage(path, QString::fromLatin1(sub ? "Sub Page" : kind->caption), tabName);
                m_window->showLastPage();
            }
        }
        d.document.setModified(true);
        return;
    }

    if (RadioButton9->isChecked()) {
        // Checked before cloning and for special kinds too. Returning without accept() keeps the
        // dialog open for another choice.
        if (m_window->nextSubPageName().isEmpty()) {
            refuse();
            return;
        }
        // A cloned sub page keeps the names the clone call gave it. For a special kind the current
        // page is taken to be the new clone, so it must be read after the call, not before.
        if (m_window->cloneCurrentPage() && !sub) {
            A_CForm *page = d.editor.CurrentPage;
            const QString caption = QString::fromLatin1(kind->caption);
            const QString tabName = QString::fromLatin1(kind->tabName);
            // The cast gives null when the page's form is missing or of another type; then only
            // the form's caption is skipped and the names below are still set.
            if (auto *form = qobject_cast<TEditForm *>(page->PageForm.data()))
                form->setPageCaption(caption);
            m_window->renameCurrentTab(tabName, caption);
            page->PageName = caption;
            // This name is what tabNameTaken looks for, so it makes the kind count as present when
            // the dialog next opens.
            page->TabName = tabName;
        }
        accept();
        d.document.contentChanged();
        d.document.setModified(true);
        return;
    }

    BlankPageNames names;
    if (sub) {
        names.tabName = m_window->nextSubPageName();
        if (names.tabName.isEmpty()) {
            refuse();
            return;
        }
        // A blank sub page uses its tab name for all three names, whereas one made from a template
        // is captioned "Sub Page".
        names.caption = names.pageName = names.tabName;
    } else {
        // The splash screen, for example, gets "Screen"-style wording for people, "Splash Screen
        // Page", and the tab name "SplashPage".
        names.caption = names.pageName = QString::fromLatin1(kind->caption);
        names.tabName = QString::fromLatin1(kind->tabName);
    }
    m_window->addBlankPage(names, BlankPageCreator::NewPage);
    m_window->showLastPage();
    accept();
    d.document.setModified(true);
}
