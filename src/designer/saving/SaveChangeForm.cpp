/*
 * Asks what to do with unsaved changes and gives the answer as a number. The constructor lays out
 * the question and four buttons, then widens the dialog if their captions need it. AskSaveChoice
 * runs the dialog and returns Choice, which the click handlers set through answer() before closing
 * it.
 */
#include "designer/saving/SaveChangeForm.h"
#include "designer/dialogs/CaptionLayout.h"

#include "objects/MyALabel.h"
#include "platform/Seams.h"

#include <algorithm>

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
    // The question in anti-aliased letters: blue, darkest in the middle,
    // with a soft shadow down and to the right.
    auto *label = new TAALabel(this);
    AALabel1 = label;
    label->setObjectName(QStringLiteral("AALabel1"));
    TFontValue font;
    font.Name = QStringLiteral("MS Sans Serif");
    font.Height = -16;
    font.Color = Colors::clBlue;
    label->SetFont(font);
    TAAEffect *effect = label->Effect()->FontEffect;
    effect->Shadow->Enabled = true;
    effect->Shadow->OffsetX = 13;
    effect->Shadow->OffsetY = 5;
    effect->Gradual->Enabled = true;
    effect->Gradual->Style = TGradualStyle::gsCenterToLR;
    effect->Gradual->StartColor = Colors::clBlue;
    effect->Gradual->EndColor = TColor(0x00FFC080);
    label->Effect()->Transparent = true;
    label->Effect()->Layout = TTextLayout::tlCenter;
    label->Effect()->Alignment = TAlignment::taCenter;
    label->SetCaption(QStringLiteral("Save changes to File?"));
    // The caption with its shadow decides the least room; the label keeps
    // its place and is never smaller than that.
    const QSize drawn = label->size();
    // The size is read before automatic sizing is switched off, because it must be the one
    // measured for the caption just set.
    label->SetAutoSize(false);
    label->setGeometry(72, 16, std::max(265, drawn.width()), std::max(22, drawn.height()));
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
        // Without this, a focused button would become the default one. Now Enter means Cancel
        // wherever the focus is, and a save needs a click, its shortcut or the space bar.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.click);
        *b.button = button;
    }
    Button4->setDefault(true);
    // Each caption whole: a button grows to its text and the ones after it
    // move along, and the dialog grows to hold them.
    captionlayout::fitRow({Button1, Button2, Button3, Button4});
    // right() is the last pixel inside the button: unmoved, Button4 ends at 328 + 75 - 1 = 402,
    // which gives 411 and keeps the width of 412.
    const int right = Button4->geometry().right() + 9;
    if (right > width())
        setFixedSize(right, height());
    // Centred last, once the final width is known: a label 265 wide in 412 lands at x = 73.
    AALabel1->move((width() - AALabel1->width()) / 2, AALabel1->y());
}

int TSaveChangeForm::AskSaveChoice()
{
    // Reset on each call, so closing the window without a button returns -1 and not the previous
    // answer. Callers get 4 for Cancel and -1 for a plain close.
    Choice = -1;
    Button4->setFocus();
    seams::dialogs().run(this, QStringLiteral("SaveChangeForm"));
    return Choice;
}

void TSaveChangeForm::answer(int choice)
{
    // Cancel is accepted like the others, so the dialog's own result code does not tell the
    // answers apart; only Choice does.
    Choice = choice;
    accept();
}

void TSaveChangeForm::Button1Click() { answer(1); }
void TSaveChangeForm::Button2Click() { answer(2); }
void TSaveChangeForm::Button3Click() { answer(3); }
void TSaveChangeForm::Button4Click() { answer(4); }
