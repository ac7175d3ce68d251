#pragma once
// The object selector above the inspector grid: how its item texts are
// read back, which icon each class gets, and how an item is drawn, the same
// in the drop-down list and in the closed box.
#include <QComboBox>
#include <QStyledItemDelegate>

class QLabel;

// The parts of an item text. The name and class are read after the last
// "::<::": an author's display name may hold "::<::" or "::>::", component
// and class names never do.
struct ObjectItemParts {
    QString name;      // trimmed, between the last "::<::" and the "::>::" after it
    QString className; // everything after that "::>::", not trimmed
};
ObjectItemParts objectItemParts(const QString &text);

// The index in ImageList2 of a class's icon, or -1 for a class without one.
int objectItemIconIndex(const QString &className);

// Where an item's parts go, for an item whose rectangle starts at `left`:
// the icon at left + 2, the display name after the icon, and the grey kind
// label past the name's width (measured in Label3's font), never left of
// x = 100.
struct ObjectItemLayout {
    int iconX;
    int prefixX;
    int kindX;
};
ObjectItemLayout objectItemLayout(int left, int iconWidth, int prefixWidth);

// Draws one item into `rect`: fills it (highlighted when selected), then
// the icon, the name in the text colour and the kind label in grey.
// `measure` gives the font for the name's width; null uses the painter's.
void drawObjectItem(QPainter *p, const QRect &rect, const QString &text, bool selected, const QPalette &palette,
                    const QLabel *measure);

// The drop-down's items, drawn with drawObjectItem, 17 pixels high.
class ObjectListDelegate : public QStyledItemDelegate {
public:
    ObjectListDelegate(const QLabel *measure, QObject *parent);
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const QLabel *m_measure;
};

// The selector's box: shows its current item drawn as in the list.
class ObjectCombo : public QComboBox {
public:
    explicit ObjectCombo(QWidget *parent = nullptr);
    // The label whose font measures the names.
    void setMeasureLabel(const QLabel *label);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QLabel *m_measure = nullptr;
};
