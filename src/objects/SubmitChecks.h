#pragma once
// What a Submit page button checks on an edit, a check box or a radio
// button, with the texts of the error box it shows when the check fails.
#include <QString>

class PropertyTable;

class SubmitCheck {
public:
    virtual ~SubmitCheck() = default;

    QString ErrorCaption;                                  // message text of the error box
    QString ErrorInformation = QStringLiteral("Invalid"); // its title

protected:
    explicit SubmitCheck(const QString &errorCaption) : ErrorCaption(errorCaption) {}
};

// Check boxes and radio buttons.
class BoxSubmitCheck : public SubmitCheck {
public:
    bool NeedCheck = true; // the box must be ticked

protected:
    using SubmitCheck::SubmitCheck;
};

namespace objtable {
// "ErrorCaption" and "ErrorInformation" of a SubmitCheck, in this order;
// neither has a declared default.
void addErrorTexts(PropertyTable &table);
// "NeedCheck" of a BoxSubmitCheck, without a declared default.
void addNeedCheck(PropertyTable &table);
} // namespace objtable
