/*
 * Lays out a small dialog with a labelled folder box and a Cancel button that rejects it. Other
 * code reaches Edit1 directly to preset the CD root, so the box must exist once the constructor
 * returns.
 */
#include "designer/NewProjectForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewProjectForm::TNewProjectForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NewProjectForm"));
    setWindowTitle(QStringLiteral("New Project"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("CD-ROM Base folder"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(360);
    layout->addWidget(Edit1);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(CancelButton, 0, Qt::AlignRight);
}
