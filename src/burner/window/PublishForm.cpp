/*
 * Builds a fixed-size modal dialog with two exclusive radio buttons, then saves the project and
 * hands it on for burning. ShowModal stores the CD root and centres the dialog. Button1Click later
 * picks one of two save callbacks by the checked radio button and passes that stored root to
 * BurnFolder. The callbacks are set from outside, and an empty one is skipped instead of called.
 */
#include "burner/window/PublishForm.h"

#include "platform/Fonts.h"
#include "platform/Seams.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {
const int kClientWidth = 324;
const int kClientHeight = 157;
} // namespace

TPublishForm::TPublishForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PublishForm"));
    setWindowTitle(QStringLiteral("Publish Project"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    installFontSubstitutes();
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPixelSize(11);
    setFont(face);
    setFixedSize(kClientWidth, kClientHeight);

    RadioGroup1 = new QGroupBox(QStringLiteral("Build Stype"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 8, 308, 105);

    // Both choices sit in the group, which makes them exclusive.
    RadioButton1 = new QRadioButton(QStringLiteral("Burn Normal CD-R/CD-RW/ISO FILE"), RadioGroup1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(16, 28, 280, 24);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Burn Single Executable CD-R/CD-RW/ISO FILE"), RadioGroup1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(16, 62, 280, 24);

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(80, 122, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Canel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(168, 122, 75, 25);
    // Without this, the button would become the default while it has the focus, and Enter would
    // close the dialog instead of saving.
    Button2->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &TPublishForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPublishForm::Button2Click);
}

int TPublishForm::ShowModal(const QString &cdRoot)
{
    // Kept in a member because the click handler takes no arguments.
    m_cdRoot = cdRoot;
    const QRect area = seams::screen().availableGeometry();
    // On a work area of 1024 by 728 at the origin this gives x = 350 and y = 285.
    move(area.x() + (area.width() - kClientWidth) / 2, area.y() + (area.height() - kClientHeight) / 2);
    return seams::dialogs().run(this, QStringLiteral("PublishForm"));
}

void TPublishForm::Button1Click()
{
    // With no callback set, `saved` stays false, so nothing is burned and the dialog ends as
    // rejected.
    const std::function<bool()> &save = RadioButton1->isChecked() ? Save2Click : SaveExecutable1Click;
    const bool saved = save && save();
    hide();
    // The writer burns what the CD root holds: only what was just saved.
    if (saved && BurnFolder)
        BurnFolder(m_cdRoot);
    done(saved ? QDialog::Accepted : QDialog::Rejected);
}

void TPublishForm::Button2Click()
{
    close();
}
