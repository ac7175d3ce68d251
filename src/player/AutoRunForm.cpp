#include "player/AutoRunForm.h"

TAutoRunForm::TAutoRunForm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AutoRunForm"));
    setWindowTitle(QStringLiteral("AutoRunForm"));
    resize(628, 418);
}

TAutoRunForm::~TAutoRunForm() = default;
