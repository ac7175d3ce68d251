#pragma once
// A drop-down list of colours: the standard, extended and system colours
// under readable names, "None", "Default", and "Custom..." which opens the
// colour picker. Change is raised only when the author picks an entry.
#include "storage/Types.h"

#include <QComboBox>

class TColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColorBox(QWidget *parent = nullptr);

    TColor Selected() const;
    // Selects the entry of `color`; a colour without an entry becomes the
    // custom entry's colour.
    void SetSelected(TColor color);

    // The readable name of a colour identifier: "clMoneyGreen" is
    // "Money Green".
    static QString readableName(const QString &ident);

signals:
    void Change();

private:
    void onActivated(int index);
    void setCustom(TColor color);
    int m_last = -1;
};
