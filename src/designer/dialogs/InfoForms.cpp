/*
 * Holds two information dialogs and the addresses they show. The About box presents the program
 * with clickable labels: an event filter on each label calls a click method, which opens a web
 * address, a mail address or a file from the designer's folder through the shell. The news window
 * shows a text that its owner loads with LoadFile, and its Ok button stores whether the window
 * should appear at the start. Both fetch the application icon when they are shown.
 */
#include "designer/dialogs/InfoForms.h"

#include "designer/document/DesignerContext.h"
#include "platform/Rtf.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#ifndef MENULOOM_HOME_PAGE
// A build can define its own value for this and the two mail addresses. Each must be a string
// literal, because QStringLiteral below needs one at compile time.
#define MENULOOM_HOME_PAGE "https://www.example.com/"
#endif
#ifndef MENULOOM_SUPPORT_MAIL
#define MENULOOM_SUPPORT_MAIL "support@example.com"
#endif
#ifndef MENULOOM_SALES_MAIL
#define MENULOOM_SALES_MAIL "sales@example.com"
#endif

QString makerHomePage() { return QStringLiteral(MENULOOM_HOME_PAGE); }
QString makerSupportMail() { return QStringLiteral(MENULOOM_SUPPORT_MAIL); }
QString makerSalesMail() { return QStringLiteral(MENULOOM_SALES_MAIL); }

namespace {
// CustomizeWindowHint switches off the default title bar hints, so only the title and the close
// button named here are asked for.
const Qt::WindowFlags kCloseOnly = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint;

// Makes plain text that looks like a link. The label itself opens nothing; it reacts to clicks
// only after a ClickFilter is installed on it.
QLabel *linkLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(pal);
    return label;
}

// A label that runs `action` when clicked.
class ClickFilter : public QObject {
public:
    // The parent owns the filter. The actions used here capture the dialog, so the dialog is also
    // the parent, and no filter outlives what it calls.
    ClickFilter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Acts on the release of any mouse button, not on the press.
        if (event->type() == QEvent::MouseButtonRelease)
            m_action();
        // The event is passed on, so the label still handles it as usual.
        return false;
    }

private:
    std::function<void()> m_action;
};
} // namespace

// Builds the fixed-size box from top to bottom: a raised panel with program, maker and addresses,
// then the group of local links, then Close. The order of the addWidget calls is the order on
// screen.
TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent, kCloseOnly)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(377, 339);
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    auto *p = new QVBoxLayout(panel);
    Image2 = new QLabel(panel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(32, 32);
    Label3 = new QLabel(QStringLiteral("Menuloom 2.0.0.1"), panel);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label7 = new QLabel(QStringLiteral("Veltrane Software"), panel);
    Label7->setObjectName(QStringLiteral("Label7"));
    QFont big = Label7->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    Label7->setFont(big);
    Label8 = linkLabel(QStringLiteral("Label8"), QStringLiteral("Home Page: ") + makerHomePage(), panel);
    Label9 = linkLabel(QStringLiteral("Label9"), QStringLiteral("Support: ") + makerSupportMail(), panel);
    Label11 = linkLabel(QStringLiteral("Label11"), QStringLiteral("Sales: ") + makerSalesMail(), panel);
    Label5 = new QLabel(QStringLiteral("Autorun menus for CDs and DVDs."), panel);
    Label5->setObjectName(QStringLiteral("Label5"));
    // The icon beside the title and version, the rest below.
    auto *title = new QHBoxLayout;
    title->addWidget(Image2);
    title->addWidget(Label3, 1);
    p->addLayout(title);
    for (QWidget *w : {static_cast<QWidget *>(Label7), static_cast<QWidget *>(Label8),
                       static_cast<QWidget *>(Label9), static_cast<QWidget *>(Label11),
                       static_cast<QWidget *>(Label5)})
        p->addWidget(w);
    layout->addWidget(panel);
    // What comes with the program, each a link with a line that says what
    // it is: opened by the desktop.
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *g = new QVBoxLayout(GroupBox1);
    g->setSpacing(1);
    // Takes the member pointer by reference, so one call both creates the link and stores it for
    // the filters installed below. The description line is named after its link, for example
    // "GuideLinkText".
    auto link = [&](QLabel *&label, const char *name, const QString &caption, const QString &description) {
        label = linkLabel(QString::fromLatin1(name), caption, GroupBox1);
        auto *line = new QLabel(description, GroupBox1);
        line->setObjectName(QString::fromLatin1(name) + QStringLiteral("Text"));
        // Sets the description in a little, so it reads as belonging to the link above it.
        line->setIndent(12);
        g->addWidget(label);
        g->addWidget(line);
    };
    link(GuideLink, "GuideLink", QStringLiteral("Menuloom Help"),
         QStringLiteral("The guide that Help Contents opens."));
    link(WhatsNewLink, "WhatsNewLink", QStringLiteral("What's new"),
         QStringLiteral("What this version brings."));
    link(LicencesLink, "LicencesLink", QStringLiteral("Licences"),
         QStringLiteral("The licences of the parts the program carries."));
    layout->addWidget(GroupBox1);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    // Close ends the dialog with the same rejected result as Escape, so there is no outcome for a
    // caller to tell apart.
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(CloseButton, 0, Qt::AlignRight);
    // Filters can only be installed once all the labels exist, so this comes after the layout is
    // built. Each lambda leads to a named method, which can also be called without a mouse event.
    Label8->installEventFilter(new ClickFilter(this, [this] { Label8Click(); }));
    Label9->installEventFilter(new ClickFilter(this, [this] { Label9Click(); }));
    Label11->installEventFilter(new ClickFilter(this, [this] { Label11Click(); }));
    GuideLink->installEventFilter(new ClickFilter(this, [this] { GuideLinkClick(); }));
    WhatsNewLink->installEventFilter(new ClickFilter(this, [this] { WhatsNewLinkClick(); }));
    LicencesLink->installEventFilter(new ClickFilter(this, [this] { LicencesLinkClick(); }));
}

// Builds the path from the designer's folder each time it is asked, so it follows a change of that
// folder. It does not check that the file is there; openLocal does that.
QString designerGuidePath() { return QDir(designer().designerFolder).filePath(QStringLiteral("help/index.html")); }

// Opens a file or folder that comes with the program through the desktop.
// A missing one gets a box that says so; when the desktop cannot open it,
// the desktop's shell has told the author itself, in its one box.
void TAboutForm::openLocal(const QString &what, const QString &path)
{
    // exists() accepts a folder as well as a file, which lets one method serve all three links.
    if (!QFileInfo::exists(path)) {
        // The first argument opens the sentence, so callers pass it with a capital letter, such as
        // "The guide".
        seams::messageBoxes().show(QStringLiteral("%1 cannot be opened: \"%2\" does not exist.")
                                       .arg(what, QDir::toNativeSeparators(path)),
                                   QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
        return;
    }
    seams::shell().openDocument(path);
}

void TAboutForm::GuideLinkClick() { openLocal(QStringLiteral("The guide"), designerGuidePath()); }
void TAboutForm::WhatsNewLinkClick()
{
    openLocal(QStringLiteral("What's new"), QDir(designer().designerFolder).filePath(QStringLiteral("Info.rtf")));
}
void TAboutForm::LicencesLinkClick()
{
    openLocal(QStringLiteral("The licences"), QDir(designer().designerFolder).filePath(QStringLiteral("licences")));
}

void TAboutForm::Label8Click() { seams::shell().openUrl(makerHomePage()); }
// The "mailto:" scheme makes this a mail link, so it goes through the same openUrl call as the
// home page.
void TAboutForm::Label9Click() { seams::shell().openUrl(QStringLiteral("mailto:") + makerSupportMail()); }
void TAboutForm::Label11Click() { seams::shell().openUrl(QStringLiteral("mailto:") + makerSalesMail()); }

void TAboutForm::showEvent(QShowEvent *event)
{
    // Read at each showing and not in the constructor, so an application icon set after the dialog
    // was built still appears.
    Image2->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    QDialog::showEvent(event);
}

// Builds the news window, which stays above other windows. The text area starts empty, so LoadFile
// has to be called to give it content.
TInfoNewForm::TInfoNewForm(QWidget *parent)
    : QDialog(parent, kCloseOnly | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("InfoNewForm"));
    setWindowTitle(QStringLiteral("What's new"));
    setFixedSize(459, 322);
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    // A plain frame does not paint its own background by default; without this the white set below
    // would not show.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    auto *p = new QVBoxLayout(panel);
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label1 = new QLabel(QStringLiteral("What's new?"), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    RichEdit1 = new QTextEdit(panel);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    p->addWidget(Image1);
    p->addWidget(Label1);
    p->addWidget(RichEdit1);
    layout->addWidget(panel, 1);
    auto *bottom = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("Show on Start"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The box starts checked whatever the stored setting says, because the constructor does not
    // read it.
    CheckBox1->setChecked(true);
    BitBtn1 = new QPushButton(QStringLiteral("Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    layout->addLayout(bottom);
    connect(BitBtn1, &QPushButton::clicked, this, &TInfoNewForm::BitBtn1Click);
}

// Fills the text area from a file and tells whether that worked. A file that cannot be opened
// gives false and leaves the present text alone; for rich text the result is that of
// rtfToDocument, and plain text counts as success.
bool TInfoNewForm::LoadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    bool ok = true;
    if (isRtf(data))
        ok = rtfToDocument(data, *RichEdit1->document());
    else
        RichEdit1->setPlainText(QString::fromLatin1(data)); // not rich text: shown as it stands
    // The text opens at its beginning, not where filling it left the caret.
    RichEdit1->moveCursor(QTextCursor::Start);
    RichEdit1->ensureCursorVisible();
    return ok;
}

void TInfoNewForm::BitBtn1Click()
{
    DesignerContext &d = designer();
    // Only Ok takes over the check box; closing the window by its title bar leaves the setting as
    // it was. The value changes in memory first and keeps the new state even if the write below
    // fails.
    d.settings.Show = CheckBox1->isChecked();
    // A failed write is told; the window stays open.
    QString error;
    if (!d.saveSettings(&error)) {
        seams::messageBoxes().show(error, QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
        return;
    }
    // Reached only after the settings were written.
    close();
}

void TInfoNewForm::showEvent(QShowEvent *event)
{
    // Fetched at each showing, as in the About box.
    Image1->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    QDialog::showEvent(event);
}
