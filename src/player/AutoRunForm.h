#pragma once
// The page window: shows one page of a published menu.
#include "storage/ProjectModel.h"

#include <QWidget>

class TAutoRunForm : public QWidget {
    Q_OBJECT
public:
    explicit TAutoRunForm(QWidget *parent = nullptr);
    ~TAutoRunForm() override;

    A_CForm PageData;
};
