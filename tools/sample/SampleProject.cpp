/*
 * Builds the sample menu project in memory: five pages with labels, buttons and one picture drawn
 * in code. Each page is a pair, a window that holds the objects and a record that holds the page's
 * settings and points back to its window. buildPublishedSample adds a page, adjusts the record
 * just made through lastRecord, then fills the window before it goes on to the next page. Nothing
 * reaches the disk until the finished pages and header are handed to a writer, either through
 * write or by the caller itself.
 */
#include "sample/SampleProject.h"

#include "objects/MyImage.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectWriter.h"
#include "platform/Picture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

namespace {

// A plain light colour for the pages: the background painter takes a colour
// value as it stands, so a system colour such as clBtnFace would paint as the
// dark colour of its low bytes.
constexpr TColor kPageColor = 0xF0ECE8;

TFontValue arialFont(int size, TColor color, int style = 0)
{
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    f.setSize(size);
    f.Color = color;
    f.Style = style;
    return f;
}

// Gives the label one font for its normal, In, Out and Down settings alike, so all four must be
// changed together to keep the text looking the same in each.
TMLabel *addLabel(SamplePage &page, const QString &name, const QString &caption, const QRect &place,
                  const TFontValue &font)
{
    TMLabel *label = SampleProject::label(name, caption, place);
    label->SetFont(font);
    label->SetFontIn(font);
    label->SetFontOut(font);
    label->SetFontDown(font);
    page.addObject(label);
    return label;
}

TMButton *addButton(SamplePage &page, const QString &name, const QString &caption, const QRect &place)
{
    TMButton *button = SampleProject::button(name, caption, place);
    page.addObject(button);
    return button;
}

// For buttons that work by their type, such as "Ok" or "Cancel"; no ClickAction is set here,
// unlike on the main page's buttons.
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
    // A new QImage holds uninitialised pixels, so the fill is what makes the corners around the
    // disc transparent.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved below.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient shine(QPointF(24, 22), 40);
        shine.setColorAt(0, QColor(250, 250, 255));
        shine.setColorAt(1, QColor(120, 150, 210));
        p.setBrush(shine);
        p.setPen(QPen(QColor(40, 60, 120), 2));
        // The pen is 2 wide and centred on the outline, so a circle from 2 to 62 paints from 1 to
        // 63 and stays inside the 64 pixels.
        p.drawEllipse(QRectF(2, 2, 60, 60));
        p.setBrush(QColor(32, 32, 64));
        p.drawEllipse(QRectF(26, 26, 12, 12));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The class name has to agree with the format saved above: PNG bytes go with "TPNGObject".
    return StoredPicture{QStringLiteral("TPNGObject"), bytes};
}

} // namespace

SampleProject::SampleProject()
{
    // Runs before a page can be added, since every page needs a project.
    registerObjectClasses();
}

// Appends a window and its record with plain defaults; callers override single settings
// afterwards. Both are held by pointer, so the returned reference stays good when later pages make
// the lists grow.
SamplePage &SampleProject::addPage(const QString &pageName, const QString &tabName, const QString &caption,
                                   int width, int height)
{
    windows.push_back(std::make_unique<SamplePage>());
    SamplePage &window = *windows.back();
    window.caption = caption;
    window.width = width;
    window.height = height;
    window.color = kPageColor;
    auto record = std::make_unique<A_CForm>();
    // A plain pointer to a window owned by the windows list, so the record must not be used after
    // that list is gone.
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

bool SampleProject::write(const QString &cdRoot, QString *error) const
{
    return SaveProjectFolder(cdRoot, pages, header, error);
}

TMLabel *SampleProject::label(const QString &name, const QString &caption, const QRect &place)
{
    auto *label = new TMLabel;
    label->setObjectName(name);
    label->common.CommentName = name;
    label->SetCaption(caption);
    label->common.CaptionBack = caption;
    label->setGeometry(place);
    return label;
}

TMButton *SampleProject::button(const QString &name, const QString &caption, const QRect &place)
{
    auto *button = new TMButton;
    button->setObjectName(name);
    button->common.CommentName = name;
    button->SetCaption(caption);
    button->setGeometry(place);
    return button;
}

// Expects a fresh project: pages are appended, so a second call on the same one would add all five
// again.
void buildPublishedSample(SampleProject &project)
{
    project.header.Caption = QStringLiteral("Menuloom Sample");
    // Black text suits the pages that keep the light default colour; the main page is dark and
    // uses white instead.
    const TFontValue text = arialFont(12, Colors::clBlack);

    SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                       QStringLiteral("Menuloom Sample"), 628, 418);
    // Taken right after addPage, while the main page's record is still the last one.
    A_CForm &m = project.lastRecord();
    // The page key BackColor is the window's colour.
    main.color = m.BackColor = 0x602010; // dark blue
    // Colour values run blue, green, red from the high byte down: 0xFFF0E0 is blue FF, green F0,
    // red E0.
    m.GradualColor = 0xFFF0E0;           // pale blue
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
    // The same 64 x 64 as the drawn disc; its right edge at 96 leaves 16 pixels before Label2 at
    // 112.
    image->setGeometry(32, 100, 64, 64);
    main.addObject(image);
    TMButton *showSub = addButton(main, QStringLiteral("Button1"), QStringLiteral("Show SubPage"),
                                  QRect(112, 200, 140, 28));
    showSub->common.ClickAction = QStringLiteral("Show SubPage");
    // Repeats the page name given to addPage below, not its tab name "SubPage1"; rename the two
    // together.
    showSub->common.Files = QStringLiteral("Sub Page");
    TMButton *exit = addButton(main, QStringLiteral("Button2"), QStringLiteral("Exit"), QRect(272, 200, 140, 28));
    exit->common.ClickAction = QStringLiteral("Exit/Close");

    SamplePage &sub = project.addPage(QStringLiteral("Sub Page"), QStringLiteral("SubPage1"),
                                      QStringLiteral("Sub Page"), 400, 240);
    // Object names start again on each page, so Label1 and Button1 are unique only within their
    // page.
    addLabel(sub, QStringLiteral("Label1"), QStringLiteral("This is the sub page."), QRect(24, 24, 350, 40), text);
    TMButton *back = addButton(sub, QStringLiteral("Button1"), QStringLiteral("Back"), QRect(24, 160, 120, 28));
    back->common.ClickAction = QStringLiteral("Exit/Close");

    SamplePage &splash = project.addPage(QStringLiteral("Splash Screen Page"), QStringLiteral("SplashPage"),
                                         QStringLiteral("Splash Screen Page"), 360, 160);
    // lastRecord now gives the splash page's record; m still refers to the main page's.
    A_CForm &s = project.lastRecord();
    s.Staytime = 3;
    s.ClickContinue = true;
    // Replaces the "Single" border that addPage sets.
    s.BorderStyle = QStringLiteral("None");
    addLabel(splash, QStringLiteral("Label1"), QStringLiteral("Menuloom Sample"), QRect(20, 50, 320, 48),
             arialFont(22, Colors::clNavy, fsBold));

    SamplePage &agreement = project.addPage(QStringLiteral("Agreement Page"), QStringLiteral("AgreementPage"),
                                            QStringLiteral("Agreement Page"), 420, 260);
    addLabel(agreement, QStringLiteral("Label1"),
             QStringLiteral("Please accept the terms of this sample to go on."), QRect(24, 24, 370, 80), text);
    // The two answers differ by type, "Ok" here and "Cancel" below; the captions are only the text
    // shown.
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
