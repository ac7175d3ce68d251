/*
 * Asks whether to save changes and hands back the answer as a number: 1 for a normal save, 2 for a
 * single executable, 3 for no save, 4 for cancel. The constructor builds the fixed-size dialog;
 * AskSaveChoice runs it, a clicked button stores its number through answer, and accept ends the
 * run.
 */
#include "designer/SaveChangeForm.h"

#include "platform/Seams.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

TSaveChangeForm::TSaveChangeForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SaveChangeForm"));
    setWindowTitle(QStringLiteral("Information"));
    setFixedSize(412, 96);
    AALabel1 = new QLabel(QStringLiteral("Save changes to File?"), this);
    AALabel1->setObjectName(QStringLiteral("AALabel1"));
    AALabel1->setGeometry(72, 16, 265, 22);
    AALabel1->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(16);
    AALabel1->setFont(font);
    AALabel1->setStyleSheet(QStringLiteral("color: #0000c0;"));
    const struct {
        QPushButton **button;
        const char *name, *caption;
        int left, width;
        void (TSaveChangeForm::*click)();
    } buttons[] = {
        {&Button1, "Button1", "&Save Normal", 8, 75, &TSaveChangeForm::Button1Click},
        {&Button2, "Button2", "Save Single &Executable", 96, 129, &TSaveChangeForm::Button2Click},
        {&Button3, "Button3", "&No Save", 240, 75, &TSaveChangeForm::Button3Click},
        {&Button4, "Button4", "&Cancel", 328, 75, &TSaveChangeForm::Button4Click},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(b.left, 56, b.width, 25);
        // With autoDefault on, a focused button would become the one Enter presses; turning it off
        // keeps that role with Button4, set below.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.click);
        *b.button = button;
    }
    Button4->setDefault(true);
}

int TSaveChangeForm::AskSaveChoice()
{
    // A run closed without a button leaves -1, which AskSaveChanges treats like Cancel; without
    // the reset an earlier answer would come back.
    Choice = -1;
    Button4->setFocus();
    seams::dialogs().run(this, QStringLiteral("SaveChangeForm"));
    return Choice;
}

void TSaveChangeForm::answer(int choice)
{
    Choice = choice;
    accept();
}

void TSaveChangeForm::Button1Click() { answer(1); }
void TSaveChangeForm::Button2Click() { answer(2); }
void TSaveChangeForm::Button3Click() { answer(3); }
void TSaveChangeForm::Button4Click() { answer(4); }
