// Demolet: a stand-alone sample program with one fixed window.
#include "demo/Form1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setWindowIcon(demoletIcon());
    TForm1 form;
    form.show();
    return app.exec();
}
