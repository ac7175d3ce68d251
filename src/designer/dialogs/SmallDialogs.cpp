/*
 * Holds two small modal dialogs, one asking for an object group's name and one for the three grab
 * colours. Both follow the same pattern: the asking method clears an accepted flag, runs the
 * dialog through the dialog seam and returns the flag, which only the OK handler sets. The name
 * dialog leaves its answer in a field for the caller, while the colour dialog keeps picks in its
 * swatches and writes them to the designer settings on OK.
 */
#include "designer/dialogs/SmallDialogs.h"

#include "designer/document/DesignerContext.h"
#include "platform/Colors.h"
#include "platform/CommonDialogs.h"
#include "platform/Seams.h"
#include "storage/StoredPath.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// ---- Object Group ----

TObjectGroupForm::TObjectGroupForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ObjectGroupForm"));
    setWindowTitle(QStringLiteral("Object Group"));
    setFixedSize(297, 129);
    // The label and the edit field are children of this frame, so their positions count from its
    // corner: the field at 12, 36 sits at 20, 44 in the dialog.
    auto *bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 281, 73);
    Label1 = new QLabel(QStringLiteral("Object Group Name"), bevel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 12, 200, 16);
    Edit1 = new QLineEdit(bevel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(12, 36, 257, 22);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(130, 94, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(214, 94, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TObjectGroupForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TObjectGroupForm::Button2Click);
}

bool TObjectGroupForm::AskGroupName()
{
    // Cleared on each run so that an earlier OK cannot carry over. The run's own result is
    // ignored; closing the dialog in any way other than a valid OK leaves this false.
    Accepted = false;
    Edit1->clear();
    seams::dialogs().run(this, QStringLiteral("ObjectGroupForm"));
    return Accepted;
}

void TObjectGroupForm::Button1Click()
{
    // The field is written before the checks, so it is meaningful to the caller only when
    // AskGroupName returns true. Input of blanks alone trims to nothing, and OK then leaves the
    // dialog open without a message.
    GroupName = Edit1->text().trimmed();
    if (GroupName.isEmpty())
        return;
    // A refused name also keeps the dialog open, with the typed text still there to correct.
    if (!isPlainName(GroupName)) {
        seams::messageBoxes().show(QStringLiteral("A group name cannot hold \"\\\" or \"/\" and cannot be \".\" or \"..\"."),
                                   QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok, this);
        return;
    }
    Accepted = true;
    accept();
}

void TObjectGroupForm::Button2Click() { reject(); }

// ---- Design Color ----

TDesignColorForm::TDesignColorForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DesignColorForm"));
    setWindowTitle(QStringLiteral("Design Color"));
    setFixedSize(257, 177);
    auto *group = new QGroupBox(QStringLiteral("Design Color"), this);
    group->setGeometry(8, 8, 241, 121);
    // The three arrays run in parallel, so their order must match. They hold the addresses of the
    // member pointers, which lets the loop fill the fields: index 2 makes "Locked Grabs:", Panel3
    // and Button3, with the panel at 24 + 2 * 30 = 84.
    const char *captions[] = {"Normal Grabs:", "Multi Grabs:", "Locked Grabs:"};
    QFrame **panels[] = {&Panel1, &Panel2, &Panel3};
    QPushButton **buttons[] = {&Button1, &Button2, &Button3};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(QString::fromLatin1(captions[i]), group);
        label->setGeometry(12, 28 + i * 30, 90, 16);
        auto *panel = new QFrame(group);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Without this the frame would not paint the palette's window colour, which is how
        // setSwatch shows the chosen colour.
        panel->setAutoFillBackground(true);
        panel->setGeometry(108, 24 + i * 30, 73, 22);
        // A plain frame has no clicked signal, so clicks on the swatch are caught in eventFilter.
        panel->installEventFilter(this);
        *panels[i] = panel;
        auto *button = new QPushButton(QStringLiteral("..."), group);
        button->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        button->setGeometry(188, 24 + i * 30, 25, 22);
        *buttons[i] = button;
    }
    Button4 = new QPushButton(QStringLiteral("Ok"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setGeometry(92, 142, 75, 25);
    Button4->setDefault(true);
    Button5 = new QPushButton(QStringLiteral("Cancel"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setGeometry(174, 142, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TDesignColorForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TDesignColorForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TDesignColorForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TDesignColorForm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TDesignColorForm::Button5Click);
}

// Reads back the number setSwatch stored on the panel, not the painted colour. A panel that was
// never set gives 0.
TColor TDesignColorForm::swatchColor(const QFrame *panel) const { return panel->property("color").toInt(); }

void TDesignColorForm::setSwatch(QFrame *panel, TColor color)
{
    // The property keeps the exact TColor value for the settings; the palette below only serves
    // the display.
    panel->setProperty("color", int(color));
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, toQColor(color));
    panel->setPalette(pal);
}

bool TDesignColorForm::askColors()
{
    m_accepted = false;
    // Loads the swatches before the run, so they hold the current settings even before a show
    // event arrives.
    FormShow();
    seams::dialogs().run(this, QStringLiteral("DesignColorForm"));
    return m_accepted;
}

void TDesignColorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reloads on each show event, which drops any picks not yet confirmed with OK.
    FormShow();
}

void TDesignColorForm::FormShow()
{
    const DesignerSettings &s = designer().settings;
    setSwatch(Panel1, s.NColor);
    setSwatch(Panel2, s.MColor);
    setSwatch(Panel3, s.LColor);
}

bool TDesignColorForm::eventFilter(QObject *watched, QEvent *event)
{
    // Release of any mouse button on a swatch opens the colour chooser, just as the button beside
    // it does. Returning true stops the event there; other events go on to the base class.
    if (event->type() == QEvent::MouseButtonRelease)
        for (QFrame *panel : {Panel1, Panel2, Panel3})
            if (watched == panel) {
                pick(panel);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

void TDesignColorForm::pick(QFrame *panel)
{
    // Used only when the chooser reports success, so cancelling it leaves the swatch as it was.
    TColor chosen = 0;
    if (seams::commonDialogs().chooseColor(this, swatchColor(panel), &chosen))
        setSwatch(panel, chosen);
}

void TDesignColorForm::Button1Click() { pick(Panel1); }
void TDesignColorForm::Button2Click() { pick(Panel2); }
void TDesignColorForm::Button3Click() { pick(Panel3); }

void TDesignColorForm::Button4Click()
{
    // The settings change only here, all three together, so picks made before a Cancel have no
    // effect on them.
    DesignerSettings &s = designer().settings;
    s.NColor = swatchColor(Panel1);
    s.MColor = swatchColor(Panel2);
    s.LColor = swatchColor(Panel3);
    m_accepted = true;
    accept();
}

void TDesignColorForm::Button5Click() { reject(); }
