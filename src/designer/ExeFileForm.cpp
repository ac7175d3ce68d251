/*
 * Runs a dialog that asks for an icon file and previews it. EditExeIcon fills the box from the
 * stored setting, runs the dialog and returns Accepted; it stores nothing itself, so the chosen
 * path stays in Edit1. Typing, browsing and OK all test that the file exists and share missingFile
 * for the complaint.
 */
#include "designer/ExeFileForm.h"

#include "designer/DesignerContext.h"
#include "platform/Seams.h"

#include <QEvent>
#include <QFileDialog>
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
    Edit1->installEventFilter(this);
    SpeedButton1 = new QToolButton(GroupBox1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setGeometry(326, 22, 23, 21);
    // Clicking the button does not take the focus from Edit1, so the click itself does not set off
    // the check made on leaving the box.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    Image1 = new QLabel(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 52, 48, 48);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(200, 136, 75, 25);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(288, 136, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TExeFileForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TExeFileForm::Button2Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TExeFileForm::SpeedButton1Click);
    // The file picker is held as a callable, which SpeedButton1Click tests before use. It returns
    // false on cancel and leaves `chosen` untouched.
    OpenDialog1 = [this](QString *chosen) {
        const QString file = QFileDialog::getOpenFileName(this, QString(), Edit1->text().trimmed(),
                                                          QStringLiteral("Icons (*.ico)"));
        if (file.isEmpty())
            return false;
        *chosen = file;
        return true;
    };
}

bool TExeFileForm::EditExeIcon()
{
    // Only the two buttons set this flag. Closing the window by its frame runs neither handler, so
    // the answer must start as false on each run.
    Accepted = false;
    const QString setting = designer().settings.ExeFileIcon;
    if (!setting.isEmpty()) {
        Edit1->setText(setting);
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
    // A file that exists but is no readable picture empties the preview, so an earlier icon does
    // not linger. Others are fitted into 48 by 48 with their proportions kept: 64 by 32 becomes 48
    // by 24.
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
    // An empty box passes, so OK can confirm having no icon path. A path to a missing file keeps
    // the dialog open.
    if (!path.isEmpty() && !QFileInfo(path).isFile()) {
        missingFile();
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
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        QWidget *next = focusWidget();
        // The visibility test keeps the message from appearing while the dialog is being hidden.
        if (next != Button1 && next != Button2 && isVisible())
            Edit1Exit();
    }
    return QDialog::eventFilter(watched, event);
}
