#pragma once
// A combo box whose drop-down is a list of a set number of rows, scrolled
// for the rest, as wide as the box or as its widest entry. Styles that drop
// a combo box down as a menu of all its entries (the Fusion style among
// them) ignore the combo's row count; the combo gets a style of its own
// that asks for the list.
class QComboBox;

void dropDownAsList(QComboBox *box, int rows);
