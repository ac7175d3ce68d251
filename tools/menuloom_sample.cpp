// Shows one page window with a few sample settings: a dark blue to light
// gradient from the edges to the middle.
#include "player/AutoRunForm.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    appState().Role = AppRole::Player;

    TAutoRunForm page;
    A_CForm &data = page.PageData;
    data.PageName = QStringLiteral("Main Page");
    data.TabName = QStringLiteral("MainPage");
    data.BackColor = 0x602010;    // dark blue
    data.GradualColor = 0xFFF0E0; // pale blue
    data.GradualStyle = QStringLiteral("TopBottomMiddle");
    data.BackImageStyle = QStringLiteral("Normal");
    data.PageShape = QStringLiteral("Normal");
    data.BorderStyle = QStringLiteral("Sizeable");
    page.setWindowTitle(QStringLiteral("Menuloom Sample"));
    page.resize(628, 418);
    page.show();
    return app.exec();
}
