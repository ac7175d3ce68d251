#pragma once
// What a Submit page button checks on a check box or a radio button, with
// the texts of the error box it shows when the check fails.
#include <QString>

class PropertyTable;

class BoxSubmitCheck {
public:
    virtual ~BoxSubmitCheck() = default;

    bool NeedCheck = true; // the box must be ticked
    QString ErrorCaption;  // message text of the error box
    QString ErrorInformation = QStringLiteral("Invalid"); // its title

protected:
    explicit BoxSubmitCheck(const QString &errorCaption) : ErrorCaption(errorCaption) {}
};

namespace objtable {
// "NeedCheck", "ErrorCaption" and "ErrorInformation" of a BoxSubmitCheck,
// in this order; none has a declared default.
void addBoxSubmitCheck(PropertyTable &table);
} // namespace objtable
