// Writes the sample project: a main page with a gradient, a title, a text, a
// picture and buttons that open a sub page and end the menu; a sub page with
// a button back; a splash page that stays three seconds; an agreement page
// with "I Agree" and "I Disagree" page buttons; an exit page with an OK
// button.
//
//   menuloom_sample FOLDER
//       writes FOLDER/AutoRunSrc and its "autorun.pro" ("1"); copy the
//       player beside it as "autorun.exe" to play it.
//   menuloom_sample --single PLAYER FOLDER
//       writes FOLDER/autorun.exe: a copy of PLAYER with the project packed
//       into it ("autorun.pro" "2"); no "AutoRunSrc" is left behind.
//
// It shows no window, so it runs without a display: the offscreen platform
// is chosen unless QT_QPA_PLATFORM names another.
#include "objects/MyButton.h"
#include "objects/MyImage.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "objects/PageSurface.h"
#include "objects/ProjectWriter.h"
#include "platform/Picture.h"
#include "storage/ProjectModel.h"
#include "storage/SingleExecutable.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QSaveFile>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

// A plain light colour for the pages: the background painter takes a colour
// value as it stands, so a system colour such as clBtnFace would paint as the
// dark colour of its low bytes.
constexpr TColor kPageColor = 0xF0ECE8;

// A page window that only holds values and objects for the writer.
class SamplePage : public QWidget, public PageSurface {
public:
    QWidget *pageWidget() const override { return const_cast<SamplePage *>(this); }
    QString pageCaption() const override { return caption; }
    void setPageCaption(const QString &c) override { caption = c; }
    int pageWidth() const override { return width; }
    int pageHeight() const override { return height; }
    void setPageWidth(int w) override { width = w; }
    void setPageHeight(int h) override { height = h; }
    TColor pageColor() const override { return color; }
    void setPageColor(TColor c) override { color = c; }
    bool pageTransparentColor() const override { return false; }
    void setPageTransparentColor(bool) override {}
    TColor pageTransparentColorValue() const override { return Colors::clFuchsia; }
    void setPageTransparentColorValue(TColor) override {}
    TImage *specialPicture(SpecialPicture) const override { return nullptr; }

    QString caption;
    int width = 0;
    int height = 0;
    TColor color = kPageColor;
};

struct SampleProject {
    std::vector<std::unique_ptr<A_CForm>> pages;
    std::vector<std::unique_ptr<SamplePage>> windows;
    ProjectHeader header;

    SamplePage &addPage(const QString &pageName, const QString &tabName, const QString &caption,
                        int width, int height)
    {
        windows.push_back(std::make_unique<SamplePage>());
        SamplePage &window = *windows.back();
        window.caption = caption;
        window.width = width;
        window.height = height;
        auto record = std::make_unique<A_CForm>();
        record->PageForm = &window;
        record->PageName = pageName;
        record->TabName = tabName;
        record->BackColor = kPageColor;
        record->GradualColor = Colors::clWhite;
        record->BackImageStyle = QStringLiteral("Normal");
        record->GradualStyle = QStringLiteral("None");
        record->TransparentColorValue = Colors::clFuchsia;
        record->StartAction = QStringLiteral("None");
        record->Closeb = QStringLiteral("False");
        record->ShadowColor = Colors::clBlack;
        record->ShadowXoff = 8;
        record->ShadowYoff = 8;
        record->ShadowAlpha = 50;
        record->FadeInDelay = 1;
        record->FadeInStep = 15;
        record->FadeOutDelay = 1;
        record->FadeOutStep = 15;
        record->PageShape = QStringLiteral("Normal");
        record->BorderStyle = QStringLiteral("Single");
        record->CursorShowHint = false;
        pages.push_back(std::move(record));
        return window;
    }
    A_CForm &lastRecord() { return *pages.back(); }
};

TFontValue arialFont(int size, TColor color, int style = 0)
{
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    f.setSize(size);
    f.Color = color;
    f.Style = style;
    return f;
}

TMLabel *addLabel(SamplePage &page, const QString &name, const QString &caption, const QRect &place,
                  const TFontValue &font)
{
    auto *label = new TMLabel;
    label->setObjectName(name);
    label->common.CommentName = name;
    label->SetCaption(caption);
    label->common.CaptionBack = caption;
    label->SetFont(font);
    label->SetFontIn(font);
    label->SetFontOut(font);
    label->SetFontDown(font);
    label->setGeometry(place);
    page.addObject(label);
    return label;
}

TMButton *addButton(SamplePage &page, const QString &name, const QString &caption, const QRect &place)
{
    auto *button = new TMButton;
    button->setObjectName(name);
    button->common.CommentName = name;
    button->SetCaption(caption);
    button->setGeometry(place);
    page.addObject(button);
    return button;
}

TMButton *addPageButton(SamplePage &page, const QString &name, const QString &caption, const QRect &place,
                        const QString &buttonType)
{
    TMButton *button = addButton(page, name, caption, place);
    button->SetButtomType(buttonType);
    return button;
}

// A 64 x 64 disc drawn in code, stored as PNG.
StoredPicture discPicture()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient shine(QPointF(24, 22), 40);
        shine.setColorAt(0, QColor(250, 250, 255));
        shine.setColorAt(1, QColor(120, 150, 210));
        p.setBrush(shine);
        p.setPen(QPen(QColor(40, 60, 120), 2));
        p.drawEllipse(QRectF(2, 2, 60, 60));
        p.setBrush(QColor(32, 32, 64));
        p.drawEllipse(QRectF(26, 26, 12, 12));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return StoredPicture{QStringLiteral("TPNGObject"), bytes};
}

void buildSample(SampleProject &project)
{
    project.header.Caption = QStringLiteral("Menuloom Sample");
    const TFontValue text = arialFont(12, Colors::clBlack);

    SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                       QStringLiteral("Menuloom Sample"), 628, 418);
    A_CForm &m = project.lastRecord();
    // The page key BackColor is the window's colour.
    main.color = m.BackColor = 0x602010; // dark blue
    m.GradualColor = 0xFFF0E0; // pale blue
    m.GradualStyle = QStringLiteral("TopBottomMiddle");
    m.BorderStyle = QStringLiteral("SingleMinimizeIcon");
    m.Selected = true;
    addLabel(main, QStringLiteral("Label1"), QStringLiteral("Welcome to Menuloom"), QRect(24, 20, 580, 48),
             arialFont(26, Colors::clWhite, fsBold));
    addLabel(main, QStringLiteral("Label2"),
             QStringLiteral("This menu was written by the sample tool. Open the sub page, come back, "
                            "and leave through the exit page."),
             QRect(112, 100, 480, 60), arialFont(12, Colors::clWhite));
    auto *image = new TMImage;
    image->setObjectName(QStringLiteral("Image1"));
    image->common.CommentName = QStringLiteral("Image1");
    TPictureValue disc;
    disc.setStored(discPicture());
    image->SetPictureOut(disc);
    image->SetPicture(disc);
    image->setGeometry(32, 100, 64, 64);
    main.addObject(image);
    TMButton *showSub = addButton(main, QStringLiteral("Button1"), QStringLiteral("Show SubPage"),
                                  QRect(112, 200, 140, 28));
    showSub->common.ClickAction = QStringLiteral("Show SubPage");
    showSub->common.Files = QStringLiteral("Sub Page");
    TMButton *exit = addButton(main, QStringLiteral("Button2"), QStringLiteral("Exit"), QRect(272, 200, 140, 28));
    exit->common.ClickAction = QStringLiteral("Exit/Close");

    SamplePage &sub = project.addPage(QStringLiteral("Sub Page"), QStringLiteral("SubPage1"),
                                      QStringLiteral("Sub Page"), 400, 240);
    addLabel(sub, QStringLiteral("Label1"), QStringLiteral("This is the sub page."), QRect(24, 24, 350, 40), text);
    TMButton *back = addButton(sub, QStringLiteral("Button1"), QStringLiteral("Back"), QRect(24, 160, 120, 28));
    back->common.ClickAction = QStringLiteral("Exit/Close");

    SamplePage &splash = project.addPage(QStringLiteral("Splash Screen Page"), QStringLiteral("SplashPage"),
                                         QStringLiteral("Splash Screen Page"), 360, 160);
    A_CForm &s = project.lastRecord();
    s.Staytime = 3;
    s.ClickContinue = true;
    s.BorderStyle = QStringLiteral("None");
    addLabel(splash, QStringLiteral("Label1"), QStringLiteral("Menuloom Sample"), QRect(20, 50, 320, 48),
             arialFont(22, Colors::clNavy, fsBold));

    SamplePage &agreement = project.addPage(QStringLiteral("Agreement Page"), QStringLiteral("AgreementPage"),
                                            QStringLiteral("Agreement Page"), 420, 260);
    addLabel(agreement, QStringLiteral("Label1"),
             QStringLiteral("Please accept the terms of this sample to go on."), QRect(24, 24, 370, 80), text);
    addPageButton(agreement, QStringLiteral("Button1"), QStringLiteral("I Agree"), QRect(80, 190, 110, 28),
                  QStringLiteral("Ok"));
    addPageButton(agreement, QStringLiteral("Button2"), QStringLiteral("I Disagree"), QRect(220, 190, 110, 28),
                  QStringLiteral("Cancel"));

    SamplePage &exitPage = project.addPage(QStringLiteral("Exit Page"), QStringLiteral("ExitPage"),
                                           QStringLiteral("Exit Page"), 360, 180);
    addLabel(exitPage, QStringLiteral("Label1"), QStringLiteral("Thank you for trying the sample."),
             QRect(24, 30, 310, 40), text);
    addPageButton(exitPage, QStringLiteral("Button1"), QStringLiteral("OK"), QRect(120, 120, 110, 28),
                  QStringLiteral("Ok"));
}

bool writeProjectMarker(const QString &cdRoot, const char *line, QString *error)
{
    QSaveFile file(QDir(cdRoot).filePath(QStringLiteral("AutoRunSrc/autorun.pro")));
    if (!file.open(QIODevice::WriteOnly) || file.write(line) < 0 || file.write("\r\n") < 0 || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

// Copies the player beside the project, packs the project into it and
// leaves only the packed "autorun.exe".
bool packSingleExecutable(const QString &cdRoot, const QString &player, QString *error)
{
    const QDir root(cdRoot);
    const QString exe = root.filePath(QStringLiteral("autorun.exe"));
    const QString temp = root.filePath(QStringLiteral("autoruntemp.exe"));
    QFile::remove(exe);
    if (!QFile::copy(player, exe)) {
        *error = QStringLiteral("cannot copy the player %1 to %2").arg(player, exe);
        return false;
    }
    QFile::setPermissions(exe, QFile::permissions(player));
    if (!BuildSingleExecutable(cdRoot, error))
        return false;
    std::error_code failed;
    std::filesystem::rename(temp.toStdString(), exe.toStdString(), failed);
    if (failed) {
        *error = QStringLiteral("cannot replace %1: %2").arg(exe, QString::fromStdString(failed.message()));
        return false;
    }
    QDir(root.filePath(QStringLiteral("AutoRunSrc"))).removeRecursively();
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: menuloom_sample [--single PLAYER] FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString player;
    if (!args.isEmpty() && args.first() == QLatin1String("--single")) {
        if (args.size() < 2)
            return usage();
        player = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1)
        return usage();
    const QString cdRoot = QFileInfo(args.first()).absoluteFilePath();
    if (!player.isEmpty() && !QFileInfo(player).isFile()) {
        std::fprintf(stderr, "menuloom_sample: no player at %s\n", qPrintable(player));
        return 1;
    }

    registerObjectClasses();
    appState().Role = AppRole::Designer;
    SampleProject project;
    buildSample(project);

    QString error;
    bool ok = QDir().mkpath(cdRoot) && SaveProjectFolder(cdRoot, project.pages, project.header, &error) &&
              writeProjectMarker(cdRoot, player.isEmpty() ? "1" : "2", &error);
    if (ok && !player.isEmpty())
        ok = packSingleExecutable(cdRoot, QFileInfo(player).absoluteFilePath(), &error);
    if (!ok) {
        std::fprintf(stderr, "menuloom_sample: %s\n", qPrintable(error.isEmpty() ? QStringLiteral("cannot create ") + cdRoot : error));
        return 1;
    }
    std::printf("%s\n", qPrintable(QDir(cdRoot).filePath(player.isEmpty() ? QStringLiteral("AutoRunSrc")
                                                                           : QStringLiteral("autorun.exe"))));
    return 0;
}
