/*
 * Builds the converter's dialog by hand and turns the progress of a template conversion into
 * labels and bars. Both directions go through walk(), which passes a set of callbacks to
 * convertTemplates() and returns its result. The buttons then show that result in a box, while
 * runConverterMode() turns it into standard error output and an exit code. The conversion runs on
 * the window's own thread, so the callbacks also have to keep the window painted.
 */
#include "designer/library/ConvertForm.h"

#include "platform/Seams.h"
#include "storage/ProjectModel.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>

TConvertForm::TConvertForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ConvertForm"));
    setWindowTitle(QStringLiteral("Convert Template"));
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
        // In Qt a range of 0 to 0 shows a moving busy indicator; the maximum of 1 set next gives a
        // plain empty bar.
        b->setRange(0, 0);
        b->setMaximum(1);
    };
    bar(ProgressBar1, "ProgressBar1", 56);
    bar(ProgressBar2, "ProgressBar2", 80);
    Button2 = new QPushButton(QStringLiteral("Text To Temp"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("To Text"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Needs the labels, bars and buttons to exist already, and comes before the centring below,
    // which uses the final size.
    placeControls();
    // Centred on the desktop.
    const QRect screen = seams::screen().geometry();
    move(screen.center() - QPoint(width() / 2, height() / 2));
    connect(Button1, &QPushButton::clicked, this, &TConvertForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TConvertForm::Button2Click);
}

// The section titles stand whole left of the buttons and the group names
// whole above the bars: the buttons move right of the widest title, the
// bars reach the buttons' right edge, and the window holds them all. With
// short texts this is the window's classic 435 x 111 layout.
void TConvertForm::placeControls()
{
    const QFontMetrics fm(Label1->font());
    int titles = 160;
    QStringList all{QStringLiteral("Pages Template"), QStringLiteral("Objects Template"), QStringLiteral("CDROM Template")};
    // The 160 pixels are the least width; each title is measured with 8 pixels to spare, so the
    // buttons need not move when the section changes during a walk.
    all << compressedSampleFolders() << textSampleFolders() << Label1->text();
    for (const QString &title : std::as_const(all))
        titles = std::max(titles, fm.horizontalAdvance(title) + 8);
    const int lineHeight = std::max(17, fm.height());
    Label1->resize(titles, lineHeight);
    const int buttonHeight = std::max(25, Button2->sizeHint().height());
    Button2->setGeometry(72 + titles + 8, 8, std::max(73, Button2->sizeHint().width()), buttonHeight);
    Button1->setGeometry(Button2->geometry().right() + 16, 8, std::max(75, Button1->sizeHint().width()),
                         buttonHeight);
    // right() is x + width - 1. With the least widths Button2 covers 240 to 312 and Button1 328 to
    // 402, so the bar gets 402 - 1 - 72 = 329 pixels, its least width, and the window 402 + 33 =
    // 435.
    const int barWidth =
        std::max({329, Button1->geometry().right() - 1 - 72, fm.horizontalAdvance(Label2->text()) + 8});
    Label2->setGeometry(72, std::max(32, 8 + buttonHeight), barWidth, lineHeight);
    const int top = Label2->y() + lineHeight + 7;
    ProgressBar1->setGeometry(72, top, barWidth, 17);
    ProgressBar2->setGeometry(72, top + 24, barWidth, 17);
    Label3->setGeometry(16, top, std::max(52, fm.horizontalAdvance(Label3->text()) + 4), lineHeight);
    Label4->setGeometry(16, top + 24, std::max(52, fm.horizontalAdvance(Label4->text()) + 4), lineHeight);
    const int right = std::max(Button1->geometry().right(), ProgressBar1->geometry().right());
    setFixedSize(std::max(435, right + 33), std::max(111, ProgressBar2->geometry().bottom() + 15));
}

ConvertResult TConvertForm::walk(ConvertDirection direction)
{
    const bool compress = direction == ConvertDirection::ToCompressed;
    // Lets the window repaint between steps. User input is held back, so a click cannot start a
    // second walk inside this one.
    auto paint = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    ConvertProgress progress;
    // Chooses the bar that files move. In a section with groups ProgressBar1 counts the groups and
    // ProgressBar2 the files of one group; in a section without groups the files move
    // ProgressBar1.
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
        // A count of 0 becomes a maximum of 1, as a range of 0 to 0 would turn the bar into a busy
        // indicator.
        ProgressBar1->setMaximum(std::max(count, 1));
        ProgressBar1->setValue(0);
    };
    progress.group = [&](const QString &name, int number) {
        Label2->setText(name);
        // A name too long for the label lays the whole window out again. The text has to be set
        // before this, because placeControls() measures what Label2 holds.
        if (Label2->fontMetrics().horizontalAdvance(name) + 8 > Label2->width())
            placeControls();
        ProgressBar1->setValue(number);
        paint();
    };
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
// Puts everything that went wrong into one box, the general error before the list of files, and
// shows nothing when both are empty.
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

int runConverterMode(TConvertForm *form)
{
    form->Button1->hide();
    form->Button2->hide();
    form->show();
    // Calls the walk itself and not Button2Click(), whose error box would wait for an answer.
    const ConvertResult result = form->ConvertTemplatesToCompressed();
    for (const QString &line : result.failed)
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    return result.ok() ? 0 : 1;
}
