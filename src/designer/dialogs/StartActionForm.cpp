/*
 * Edits an action as four values: name, argument, parameter and Close flag. LoadAction puts them
 * into the fields, and configure uses the rule table to decide which fields are shown and enabled;
 * choosing another action goes through the same two methods. askAction then runs the dialog, and
 * Button1Click writes the values to the current page or to the selected object. The window title
 * set by LoadAction decides between these two targets, so LoadAction has to run before askAction.
 */
#include "designer/dialogs/StartActionForm.h"

#include "designer/dialogs/CdFiles.h"
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/FolderForms.h"
#include "designer/surface/Resizer.h"
#include "inspector/PageRows.h"
#include "platform/Colors.h"
#include "platform/CommonDialogs.h"
#include "platform/Seams.h"
#include "player/Actions.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"
#include "storage/StoredPath.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>

namespace {
using C = ActionFieldRule::Close;
using L = ActionFieldRule::List;

struct NamedRule {
    const char *action;
    ActionFieldRule rule;
};

// label, text shown, text enabled, "..." enabled, parameter enabled, Close, list
constexpr ActionFieldRule kIdle{"File", true, false, false, false, C::Disabled, L::None};
// The text field and its button are hidden here, and the list of media objects takes their place.
constexpr ActionFieldRule kMedia{"ObjectName", false, false, false, false, C::Disabled, L::MediaObjects};

// Names are compared exactly, case included, so a row must be spelled like the entry in
// actionNames() and like the stored value. The label is more than a caption: Button3Click tests it
// for "Folder".
const NamedRule kRules[] = {
    {"None", kIdle},
    {"Open File/Run Program", {"File", true, true, true, true, C::Flag, L::None}},
    {"Print File", {"File", true, true, true, false, C::Flag, L::None}},
    {"Browse Cd/Folder", {"Folder", true, true, true, false, C::Flag, L::None}},
    {"Visit Website", {"Website", true, true, false, false, C::Flag, L::None}},
    {"Send Email", {"Email", true, true, false, false, C::Flag, L::None}},
    {"Show SubPage", {"SubPage", false, false, false, false, C::Disabled, L::SubPages}},
    {"Show Message", {"Message", true, true, false, false, C::Flag, L::None}},
    {"Play Sound", {"File", true, true, true, false, C::Disabled, L::None}},
    {"Stop Sound", kIdle},
    {"StopAll Sound", kIdle},
    {"Play", kMedia},
    {"Stop", kMedia},
    {"Pause", kMedia},
    {"Previous", kMedia},
    {"Next", kMedia},
    {"First/Back", kMedia},
    {"Last/Step", kMedia},
    {"Full Screen", kMedia},
    {"Minimize", kIdle},
    {"Exit/Close", {"File", true, false, false, false, C::FlagOnSubPage, L::None}},
};

// The classes whose click action the editor writes, with the name their
// text argument is stored under.
struct ArgumentProperty {
    const char *className;
    const char *property;
};
// The lookup uses inherits(), so a class derived from a listed one matches too, and the first
// matching row decides.
const ArgumentProperty kArgumentProperties[] = {
    {"TMLabel", "Files"},       {"TMALabel", "Files"},      {"TMALinkLabel", "Files"}, {"TMImage", "Files"},
    {"TMButton", "Files"},      {"TMImageButton", "Files"}, {"TMScrollText", "Files"}, {"TMRichTextBox", "Files"},
    {"TMEdit", "Files"},        {"TMMemo", "Files"},        {"TMCheckBox", "Files"},   {"TMRadioButton", "Files"},
    {"TMText", "Files"},        {"TMBevel", "ClickFiles"},  {"TMMediaPlayer", "ClickFiles"},
    {"TMSlideShow", "ClickFiles"},
};

// Tests only the first three letters of the tab name, in any case: "SubPage1" and "sub2" count,
// "Page1" does not. Without a current page the answer is false.
bool onSubPage()
{
    const A_CForm *page = designer().editor.CurrentPage;
    return page && page->TabName.left(3).toUpper() == QLatin1String("SUB");
}

// The Close flag is stored as text, so old and new values are compared in this spelling.
QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
} // namespace

const ActionFieldRule *actionFieldRule(const QString &action)
{
    for (const NamedRule &r : kRules)
        if (action == QLatin1String(r.action))
            return &r.rule;
    return nullptr;
}

// Null for a null object as well, so the caller needs no check of its own.
const char *clickArgumentProperty(const QObject *object)
{
    if (object)
        for (const ArgumentProperty &a : kArgumentProperties)
            if (object->inherits(a.className))
                return a.property;
    return nullptr;
}

TStartAction::TStartAction(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StartAction"));
    setWindowTitle(QStringLiteral("Start Action"));
    setFixedSize(433, 214);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 12, 32, 32);
    Label1 = new QLabel(QStringLiteral("Start Action"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(56, 20, 200, 16);
    QFont big = Label1->font();
    big.setBold(true);
    Label1->setFont(big);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(96, 56, 249, 22);
    auto *actionLabel = new QLabel(QStringLiteral("Action"), this);
    actionLabel->setGeometry(16, 60, 76, 16);
    Label2 = new QLabel(QStringLiteral("File,Url,Mail"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 92, 76, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(96, 88, 249, 22);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // It shares the place of Edit1. The rules show the text field exactly where they name no list,
    // so one of the two is visible at a time.
    ComboBox2->setGeometry(96, 88, 249, 22);
    ComboBox2->hide();
    Button3 = new QPushButton(QStringLiteral("..."), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(350, 88, 25, 22);
    Label4 = new QLabel(QStringLiteral("Parameter"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(16, 124, 76, 16);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setGeometry(96, 120, 249, 22);
    CheckBox1 = new QCheckBox(QStringLiteral("Close"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setLayoutDirection(Qt::RightToLeft); // the text left of the box
    CheckBox1->setGeometry(16, 152, 97, 17);
    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(264, 180, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(348, 180, 75, 25);

    connect(Button1, &QPushButton::clicked, this, &TStartAction::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TStartAction::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TStartAction::Button3Click);
    // Only the author's choice: filling the list in code changes nothing.
    connect(ComboBox1, &QComboBox::activated, this, &TStartAction::ComboBox1Change);
}

// Sets the background for all three colour groups, so the field looks enabled or disabled by its
// own state, whether or not the window is active.
void TStartAction::setFieldEnabled(QWidget *field, bool on)
{
    field->setEnabled(on);
    QPalette pal = field->palette();
    const QColor c = toQColor(on ? Colors::clWindow : Colors::clBtnFace);
    pal.setColor(QPalette::Active, QPalette::Base, c);
    pal.setColor(QPalette::Inactive, QPalette::Base, c);
    pal.setColor(QPalette::Disabled, QPalette::Base, c);
    field->setPalette(pal);
}

void TStartAction::fillList(ActionFieldRule::List list)
{
    ComboBox2->clear();
    if (list == L::SubPages)
        ComboBox2->addItems(appState().SubPageNames);
    else if (list == L::MediaObjects && designer().editor.CurrentPage)
        ComboBox2->addItems(designer().editor.CurrentPage->MediaObjectNames);
    // Qt selects the first entry when items are added to an empty combo box. Undoing that keeps an
    // argument nobody chose from being stored.
    ComboBox2->setCurrentIndex(-1);
}

// Kinds 0 and 1 load all values first and then set up the fields. Any other kind skips the
// loading, so what was typed stays in the fields the action still uses; ComboBox1Change relies on
// this.
void TStartAction::LoadAction(int kind, const QString &action, const QString &text, const QString &parameter,
                              bool close)
{
    if (kind == 0 || kind == 1) {
        const QString caption = kind == 0 ? QStringLiteral("Start Action") : QStringLiteral("Click Action");
        setWindowTitle(caption);
        Label1->setText(caption);
        Edit1->clear();
        Edit3->clear();
        ComboBox1->clear();
        ComboBox1->addItems(actionNames());
        ComboBox1->setCurrentIndex(actionNames().indexOf(action)); // exact; -1 selects nothing
        Edit3->setText(parameter);
        CheckBox1->setChecked(close);
        const ActionFieldRule *rule = actionFieldRule(action);
        if (rule && rule->list != L::None) {
            fillList(rule->list);
            Edit1->clear();
            // A name that is not in the list gives -1 and leaves nothing selected.
            ComboBox2->setCurrentIndex(ComboBox2->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        } else {
            ComboBox2->clear();
            Edit1->setText(text);
        }
    }
    configure(action, close);
    // Button1Click reads the fields without asking whether they are enabled, so values the action
    // does not use are emptied here. Going from "Open File/Run Program" to "Visit Website" keeps
    // the text but clears the parameter.
    if (!Edit1->isEnabled())
        Edit1->clear();
    if (!Edit3->isEnabled())
        Edit3->clear();
    if (!CheckBox1->isEnabled())
        CheckBox1->setChecked(false);
    // isHidden() reports what configure set, even before the dialog is on screen; isVisible()
    // would be false for every field until then.
    if (ComboBox2->isHidden())
        ComboBox2->setCurrentIndex(-1);
}

// Sets only the state of the fields, the caption and the Close box. It does not fill ComboBox2, so
// a caller has to call fillList for an action that needs a list.
void TStartAction::configure(const QString &action, bool flag)
{
    const ActionFieldRule *rule = actionFieldRule(action);
    if (!rule)
        return; // a name that is none of the 21 keeps the fields as they are
    Label2->setText(QString::fromLatin1(rule->label));
    Edit1->setVisible(rule->textShown);
    Button3->setVisible(rule->textShown);
    setFieldEnabled(Edit1, rule->textEnabled);
    Button3->setEnabled(rule->buttonEnabled);
    setFieldEnabled(Edit3, rule->parameterEnabled);
    // "Exit/Close" offers the box only on a sub page: with flag true it is checked on a tab named
    // "SubPage1", but disabled and unchecked on "Page1".
    const bool closeOn = rule->close == C::Flag || (rule->close == C::FlagOnSubPage && onSubPage());
    CheckBox1->setEnabled(closeOn);
    CheckBox1->setChecked(closeOn && flag);
    ComboBox2->setVisible(rule->list != L::None);
    setFieldEnabled(ComboBox2, rule->list != L::None);
}

// Fills the list itself, because kind -1 makes LoadAction skip that step. The false it passes on
// unchecks Close whenever a known action is chosen.
void TStartAction::ComboBox1Change()
{
    const QString action = ComboBox1->currentText();
    const ActionFieldRule *rule = actionFieldRule(action);
    if (rule && rule->list != L::None) {
        fillList(rule->list);
        Edit1->clear();
    }
    LoadAction(-1, action, QString(), QString(), false);
}

// Loads no values and ignores what the dialog runner returns: the result is m_accepted, which only
// Button1Click sets to true.
bool TStartAction::askAction()
{
    m_accepted = false;
    FormShow();
    seams::dialogs().run(this, QStringLiteral("StartAction"));
    return m_accepted;
}

void TStartAction::FormShow() { Image1->setPixmap(qApp->windowIcon().pixmap(32, 32)); }

QString TStartAction::argumentText() const
{
    // Follows the rule and not the contents: Edit1 is hidden just for the actions that pick their
    // argument from the list.
    return Edit1->isHidden() ? ComboBox2->currentText() : Edit1->text();
}

TCopyFileForm *TStartAction::folderForm()
{
    if (folderDialog)
        return folderDialog();
    // The editor's own dialog is a child of this one and is kept for later clicks. The QPointer
    // turns null if it is destroyed, and then a new one is made.
    if (!m_folders)
        m_folders = new TCopyFileForm(this);
    return m_folders;
}

void TStartAction::Button3Click()
{
    const QString root = designer().document.cdRoot();
    TCopyFileForm *folders = folderForm();
    // configure put the caption there from the rule, and "Browse Cd/Folder" is the only action
    // with this one. Changing the caption in the table would send that action to the file choice.
    if (Label2->text() == QLatin1String("Folder")) {
        QString stored;
        if (ChooseCdFolder(this, root, folders, &stored))
            Edit1->setText(stored);
        return;
    }
    CdFileChoice choice;
    if (ChooseCdFile(this, root, QString(), QString(), folders, &choice))
        Edit1->setText(choice.stored);
}

// Writes to the page under the title "Start Action", otherwise to the object in the selected
// frame. Without such a target nothing is written, and the dialog still closes as accepted.
void TStartAction::Button1Click()
{
    DesignerContext &d = designer();
    const QString action = ComboBox1->currentText();
    const QString argument = argumentText();
    const QString parameter = Edit3->text();
    const bool close = CheckBox1->isChecked();
    bool changed = false;
    if (windowTitle() == QLatin1String("Start Action")) {
        if (A_CForm *page = d.editor.CurrentPage) {
            // The page keeps these as code-page text: a character it cannot
            // hold is named and the dialog stays open with what was typed.
            const std::pair<QString, QString> texts[] = {{Label2->text(), argument},
                                                         {QStringLiteral("Parameter"), parameter}};
            // Both texts are checked before the first assignment, so a refusal leaves the page
            // untouched and m_accepted false.
            for (const auto &[key, text] : texts) {
                if (auto refused = refuseBeyondPageFile(key, text, key == QLatin1String("Parameter") ? page->Parameter
                                                                                                    : page->Files)) {
                    seams::messageBoxes().show(refused->message, QStringLiteral("Information"),
                                               seams::Icon::Information, seams::Buttons::Ok, this);
                    return;
                }
            }
            // Has to be worked out before the assignments below, which overwrite the old values.
            // It decides whether the document is marked as modified; the inspector is notified
            // either way.
            changed = page->StartAction != action || page->Files != argument || page->Parameter != parameter ||
                      page->Closeb != boolText(close);
            page->StartAction = action;
            page->Files = argument;
            page->Parameter = parameter;
            page->Closeb = boolText(close);
            d.document.inspectedValuesChanged(SelectionShown::Page);
        }
    } else if (QObject *frame = d.editor.SelectedItem.data()) {
        QObject *object = framedObject(frame);
        if (const char *property = clickArgumentProperty(object)) {
            // The argument goes under the name its class uses. For a TMBevel these are
            // ClickAction, ClickFiles, Parameter and Close, for a TMLabel the second is Files.
            const std::pair<QByteArrayView, QString> values[] = {{"ClickAction", action},
                                                                 {property, argument},
                                                                 {"Parameter", parameter},
                                                                 {"Close", boolText(close)}};
            for (const auto &[name, value] : values) {
                QString old;
                readPropertyText(object, name, &old);
                // Only values that differ are written, so pressing Ok without an edit does not
                // mark the document as modified.
                if (old != value) {
                    writePropertyText(object, name, value);
                    changed = true;
                }
            }
            d.document.inspectedValuesChanged(SelectionShown::Object);
        }
    }
    if (changed)
        d.document.setModified(true);
    m_accepted = true;
    accept();
}

// Nothing has to be undone, since the fields reach the page or object only through Button1Click;
// m_accepted stays false from askAction.
void TStartAction::Button2Click() { reject(); }
