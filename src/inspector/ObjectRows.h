#pragma once
// The row lists of the object kinds, each its kind's own rows with the
// shared groups placed among them, and their installation into the
// inspector's tables. Every kind's builder lives in the file of its job
// (LabelRows.cpp, TextRows.cpp, ButtonRows.cpp, ...).
#include "inspector/InspectorRows.h"

class InspectorWorkspace;
class TInspector;
class TLabel;

RowList labelRows(InspectorWorkspace *ws);       // TMLabel
RowList aLabelRows(InspectorWorkspace *ws);      // TMALabel
RowList aLinkLabelRows(InspectorWorkspace *ws);  // TMALinkLabel
RowList textRows(InspectorWorkspace *ws);        // TMText
RowList scrollTextRows(InspectorWorkspace *ws);  // TMScrollText
RowList buttonRows(InspectorWorkspace *ws);      // TMButton
RowList imageButtonRows(InspectorWorkspace *ws); // TMImageButton

// Every built kind's rows by class name.
QHash<QString, RowList> objectRowTables(InspectorWorkspace *ws);

// Every row record by kind: the object kinds', the page's ("page") and one
// of each action row ("action"). They are read, never applied, so they
// need no workspace: what does not depend on the target (the cell looks,
// the typing rules) is taken from them by key.
QHash<QString, RowList> rowRecordsByKind();

// Puts every built kind's rows into the inspector's tables.
void installObjectRows(TInspector &inspector, InspectorWorkspace *ws);

// An auto-sized plain label takes the size of its caption now, as the
// class library's label does: the width and height of the text (wrapped
// at its width when it word-wraps), a right-aligned label keeping its
// right edge. Nothing happens with AutoSize off.
void adjustLabelBounds(TLabel *label);
