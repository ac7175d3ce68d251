/*
 * Lets the user choose the icon file for the executable, with a path box, a browse button and a
 * small preview. EditExeIcon fills the form from the settings, runs it modally and reports whether
 * OK was accepted; it does not write the setting back. The path is checked when the box loses the
 * focus, after browsing and on OK, and each check ends in the preview, the missing-file message or
 * acceptance.
 */
#include "designer/saving/ExeFileForm.h"

#include "designer/document/DesignerContext.h"
#include "platform/CommonDialogs.h"
#include "platform/Seams.h"

#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TExeFileForm::TExeFileForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ExeFileForm"));
    setWindowTitle(QStringLiteral("Executable File Icon"));
    setFixedSize(374, 169);
    GroupBox1 = new QGroupBox(QStringLiteral("Executable File Icon"), this);
    GroupBox1->setGeometry(8, 8, 358, 118);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(10, 22, 313, 21);
    // Routes the box's events through eventFilter, which is where leaving the box is noticed.
    Edit1->installEventFilter(this);
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setGeometry(326, 22, 23, 21);
    // Without a focus policy a click on the button does not by itself take the focus from the box.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 52, 48, 48);
    // What the choice does here, where programs carry no icon resources.
    Label1 = new QLabel(QStringLiteral("On Linux autorun.exe keeps no icon; the disc's autorun.ico "
                                       "shows the main page's icon."),
                        GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(66, 52, 282, 56);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(200, 136, 75, 25);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(288, 136, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TExeFileForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TExeFileForm::Button2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TExeFileForm::SpeedButton1Click);
    // Held in a function object, which SpeedButton1Click tests before calling. It returns false on
    // cancel and fills the path otherwise.
    OpenDialog1 = [this](QString *chosen) {
        // At the icon named in the box, else where the last file was chosen
        // or the CD root.
        const QFileInfo named(Edit1->text().trimmed());
        // Only the folder has to exist, so the dialog opens there even when the named file is
        // gone. The test for blank text comes first because an empty name points to no folder.
        const QString start = !Edit1->text().trimmed().isEmpty() && named.absoluteDir().exists()
                                  ? named.absolutePath()
                                  : designer().fileDialogFolder();
        if (!seams::commonDialogs().openFile(this, QString(), start, QStringLiteral("Icons (*.ico)|*.ico"), chosen))
            return false;
        designer().rememberFileFolder(*chosen);
        return true;
    };
}

bool TExeFileForm::EditExeIcon()
{
    // Reset before each run, so closing the window without either button counts as a cancel.
    Accepted = false;
    const QString setting = designer().settings.ExeFileIcon;
    if (!setting.isEmpty()) {
        Edit1->setText(setting);
        // A stored path whose file is gone clears the preview without a message; the user is told
        // only on leaving the box or pressing OK.
        if (QFileInfo(setting).isFile())
            loadPreview(setting);
        else
            Image1->clear();
    } else {
        Image1->clear();
    }
    seams::dialogs().run(this, QStringLiteral("ExeFileForm"));
    return Accepted;
}

void TExeFileForm::loadPreview(const QString &path)
{
    const QPixmap picture(path);
    if (picture.isNull())
        Image1->clear();
    else
        Image1->setPixmap(picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TExeFileForm::missingFile()
{
    seams::messageBoxes().show(QStringLiteral("The file \"%1\" does not exist!").arg(Edit1->text().trimmed()),
                               QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
    Edit1->setFocus();
}

void TExeFileForm::Edit1Exit()
{
    const QString path = Edit1->text().trimmed();
    // A blank box is valid and means no icon was named, so leaving it raises no message.
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isFile())
        loadPreview(path);
    else
        missingFile();
}

void TExeFileForm::SpeedButton1Click()
{
    QString chosen;
    if (!OpenDialog1 || !OpenDialog1(&chosen))
        return;
    Edit1->setText(chosen);
    if (QFileInfo(chosen).isFile())
        loadPreview(chosen);
    else
        missingFile();
}

void TExeFileForm::Button1Click()
{
    const QString path = Edit1->text().trimmed();
    // Checks again because the focus filter skips moves to this button. Only the file's existence
    // counts: a file that is no readable picture clears the preview but is still accepted.
    if (!path.isEmpty() && !QFileInfo(path).isFile()) {
        missingFile();
        // The dialog stays open with the focus back in the box, so the path can be corrected.
        return;
    }
    Accepted = true;
    accept();
}

void TExeFileForm::Button2Click()
{
    Accepted = false;
    reject();
}

bool TExeFileForm::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the path box checks it, but not when the focus goes to the
    // buttons, which check it themselves.
    // Tab and Shift+Tab leave it whatever comes next.
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool tabbed = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        // Names the widget that is receiving the focus, provided the move stays inside this
        // dialog.
        QWidget *next = focusWidget();
        // The visibility test keeps the message from appearing while the dialog is being hidden.
        // Tabbing to Cancel still checks the path, while clicking Cancel does not.
        if ((tabbed || (next != Button1 && next != Button2)) && isVisible())
            Edit1Exit();
    }
    // The event is passed on whatever the check did, so the box still handles its own loss of
    // focus.
    return QDialog::eventFilter(watched, event);
}
