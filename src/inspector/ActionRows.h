#pragma once
// The four action rows that end the rows of a page and of most objects: the
// action, its target, "Parameter" and "Close". Which rows take typing, and
// what the target row is called, depend on the action; the table lives in
// ActionRows.cpp as data.
#include "inspector/InspectorRows.h"

#include <optional>

class TInspector;

// How the target, "Parameter" and "Close" rows look for one action.
struct ActionRowShape {
    QString targetKey;
    ValueListEditor::EditStyle targetStyle = ValueListEditor::EditStyle::Simple;
    bool targetReadOnly = true;
    bool targetBooleanList = false;
    ProjectList targetList = ProjectList::None;
    bool parameterReadOnly = true;
    bool closeChoice = false; // a True/False pick list, else read-only
};

// The shape for an action name (older names give their current name's
// shape), or nothing for a name the table does not know. Names compare
// exactly. `subPage` decides the close flag of "Exit/Close".
std::optional<ActionRowShape> actionRowShape(const QString &action, bool subPage);

// Whether a page with this tab name is a sub page.
bool isSubPageTab(const QString &tabName);

// The keys a target row may have.
const QStringList &actionTargetKeys();

// The look and the "..." editor of the target row called `key`.
CellLook actionTargetLook(const QString &key);
RowEditor actionTargetEditor(const QString &key);
// One record of every action row, each target key's among them, for what
// does not depend on the action: the looks and the editors.
RowList actionRowRecords();

// Installs the action rows and their rebuild into the inspector.
void installActionRows(TInspector &inspector, InspectorWorkspace *workspace);
