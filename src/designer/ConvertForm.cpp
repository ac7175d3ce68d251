/*
 * Shows the progress of a template conversion and starts it in either direction, from the two
 * buttons or from runConverterMode. Both ways end in walk, which hands convertTemplates a set of
 * callbacks that move the labels and bars, and returns its result. The conversion runs on the
 * window's own thread, so the callbacks let pending events through to keep the window painted. The
 * buttons report failures in a message box, while runConverterMode prints them and returns an exit
 * code.
 */
#include "designer/ConvertForm.h"

#include "platform/Seams.h"
#include "storage/ProjectModel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>

TConvertForm::TConvertForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ConvertForm"));
    setWindowTitle(QStringLiteral("Convert Template"));
    setFixedSize(435, 111);
    auto label = [this](QLabel *&l, const char *name, const QString &text, int x, int y) {
        l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->move(x, y);
        l->resize(160, 17);
    };
    label(Label1, "Label1", QString(), 72, 8);
    label(Label2, "Label2", QString(), 72, 32);
    label(Label3, "Label3", QStringLiteral("All:"), 16, 56);
    label(Label4, "Label4", QStringLiteral("Current:"), 16, 80);
    auto bar = [this](QProgressBar *&b, const char *name, int y) {
        b = new QProgressBar(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(72, y, 329, 17);
        b->setTextVisible(false);
        // A bar whose minimum and maximum are both 0 shows a moving busy indicator. Raising the
        // maximum to 1 gives an idle, empty bar until the real count arrives.
        b->setRange(0, 0);
        b->setMaximum(1);
    };
    bar(ProgressBar1, "ProgressBar1", 56);
    bar(ProgressBar2, "ProgressBar2", 80);
    Button2 = new QPushButton(QStringLiteral("Text To Temp"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(240, 8, 73, 25);
    Button1 = new QPushButton(QStringLiteral("To Text"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(328, 8, 75, 25);
    // Centred on the desktop.
    const QRect screen = seams::screen().geometry();
    move(screen.center() - QPoint(width() / 2, height() / 2));
    connect(Button1, &QPushButton::clicked, this, &TConvertForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TConvertForm::Button2Click);
}

// The callbacks capture locals of this call by reference, so `progress` must not be used after it
// returns.
ConvertResult TConvertForm::walk(ConvertDirection direction)
{
    const bool compress = direction == ConvertDirection::ToCompressed;
    // User input is left out, so a click on either button cannot start a second conversion inside
    // the running one.
    auto paint = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    ConvertProgress progress;
    // Tells the file callbacks which bar is theirs: the lower one while groups are counted on the
    // upper one, or the upper one in a section without groups.
    bool groups = true;
    progress.section = [&](const QString &title, bool withGroups) {
        groups = withGroups;
        Label1->setText(title);
        if (!withGroups) {
            // Hidden from here on.
            Label2->hide();
            if (compress) {
                Label4->hide();
                ProgressBar2->hide();
            }
        }
        paint();
    };
    progress.groupCount = [&](int count) {
        // A count of 0 is raised to 1, since a maximum of 0 would turn the bar into a busy
        // indicator.
        ProgressBar1->setMaximum(std::max(count, 1));
        ProgressBar1->setValue(0);
    };
    progress.group = [&](const QString &name, int number) {
        Label2->setText(name);
        ProgressBar1->setValue(number);
        paint();
    };
    // For 12 files in a section with groups, ProgressBar2 runs to 12 for each count announced;
    // without groups ProgressBar1 does, as nothing else moves it then.
    progress.fileCount = [&](int count) {
        QProgressBar *bar = groups ? ProgressBar2 : ProgressBar1;
        bar->setMaximum(std::max(count, 1));
        bar->setValue(0);
    };
    progress.file = [&](int number) {
        (groups ? ProgressBar2 : ProgressBar1)->setValue(number);
        paint();
    };
    return convertTemplates(appState().DesignerFolder, direction, progress, writer);
}

ConvertResult TConvertForm::ConvertTemplatesToCompressed() { return walk(ConvertDirection::ToCompressed); }
ConvertResult TConvertForm::ConvertTemplatesToText() { return walk(ConvertDirection::ToText); }

namespace {
// Gathers the general error and the failed files into one box, and shows none when both are empty.
void report(const ConvertResult &result, QWidget *parent)
{
    QStringList lines;
    if (!result.error.isEmpty())
        lines << result.error;
    if (!result.failed.isEmpty())
        lines << QStringLiteral("These files could not be rewritten:") << result.failed;
    if (!lines.isEmpty())
        seams::messageBoxes().show(lines.join(QLatin1Char('\n')), QStringLiteral("Error"), seams::Icon::Error,
                                   seams::Buttons::Ok, parent);
}
} // namespace

void TConvertForm::Button1Click() { report(ConvertTemplatesToText(), this); }
void TConvertForm::Button2Click() { report(ConvertTemplatesToCompressed(), this); }

// Runs one conversion to the compressed form without waiting for a click. The buttons are hidden
// first because nothing is left to choose, and the return value suits a process exit code: 0 for
// success, 1 otherwise.
int runConverterMode(TConvertForm *form)
{
    form->Button1->hide();
    form->Button2->hide();
    form->show();
    const ConvertResult result = form->ConvertTemplatesToCompressed();
    for (const QString &line : result.failed)
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    return result.ok() ? 0 : 1;
}
