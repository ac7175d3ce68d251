#include "inspector/Inspector.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QTableWidget>

#include "inspector/ActionRows.h"
#include "inspector/CellDrawing.h"
#include "inspector/InspectorWorkspace.h"
#include "inspector/ObjectRows.h"
#include "inspector/PageRows.h"
#include "objects/PageObject.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// The object classes the inspector knows, in the order a fill compares a
// frame's class name with them.
const QStringList &inspectedClasses()
{
    static const QStringList names{
        QStringLiteral("TMLabel"),       QStringLiteral("TMALabel"),      QStringLiteral("TMALinkLabel"),
        QStringLiteral("TMImageButton"), QStringLiteral("TMImage"),       QStringLiteral("TMRichTextBox"),
        QStringLiteral("TMButton"),      QStringLiteral("TMMemo"),        QStringLiteral("TMEdit"),
        QStringLiteral("TMCheckBox"),    QStringLiteral("TMRadioButton"), QStringLiteral("TMText"),
        QStringLiteral("TMScrollText"),  QStringLiteral("TMAvi"),         QStringLiteral("TMPHtml"),
        QStringLiteral("TMSlideShow"),   QStringLiteral("TMMediaPlayer"), QStringLiteral("TMPFlash"),
        QStringLiteral("TMBevel"),
    };
    return names;
}

// Kinds without click actions.
bool withoutActions(const QString &className)
{
    return className == QLatin1String("TMAvi") || className == QLatin1String("TMPHtml") ||
           className == QLatin1String("TMPFlash");
}

QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

TInspector::TInspector(InspectorWorkspace *workspace, InspectorState *state, QObject *parent)
    : QObject(parent), m_ws(workspace), m_state(state)
{
    m_heldMessageTimer.setInterval(10);
    connect(&m_heldMessageTimer, &QTimer::timeout, this, &TInspector::showHeldMessages);

    ValueEdit = new ValueListEditor;
    ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
    ValueEdit->setDropDownRows(16);
    ValueEdit->hide();
    Label1 = new QLabel(QStringLiteral("Multi - Selected"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    // Transparent: the pane's own colour shows around the text.
    Label1->setAutoFillBackground(false);

    ValueEdit->onSelectCell = [this](int col, int row, bool &can) { ValueEditSelectCell(col, row, can); };
    ValueEdit->onKeyPress = [this](QChar &key) { ValueEditKeyPress(key); };
    ValueEdit->onKeyUp = [this](int key) { ValueEditKeyUp(key); };
    ValueEdit->onStringsChange = [this] { ValueEditStringsChange(); };
    ValueEdit->onValidate = [this](int col, int row, const QString &key, const QString &value) {
        ValueEditValidate(col, row, key, value);
    };
    ValueEdit->onEnter = [this] { ValueEditEnter(); };
    ValueEdit->onDrawCell = [this](int col, int row, const ValueListEditor::DrawCanvas &canvas) {
        ValueEditDrawCell(col, row, canvas);
    };

    rows.pageRows = pageRowList(workspace);
    installActionRows(*this, workspace);
    installObjectRows(*this, workspace);

    ValueEdit->setKeyColumnWidth(keyColumnWidth());
    // A greyed parameter stays greyed when it is the current cell.
    ValueEdit->drawnOnly = [this](int row) {
        const GridRows cells = gridRowsOf(*ValueEdit);
        return decorate(cells, row, 1, cellContextFor(m_ws)).disabled;
    };
    // The grid and the label share one place: exactly one of them shows.
    ValueEdit->installEventFilter(this);
    Label1->setVisible(ValueEdit->isHidden());
}


int TInspector::keyColumnWidth() const
{
    const QFontMetrics fm(ValueEdit->table()->font());
    int widest = 0;
    auto measure = [&](const RowList &list) {
        for (const RowSpec &spec : list)
            widest = std::max(widest, fm.horizontalAdvance(spec.key));
    };
    measure(rows.pageRows);
    for (const RowList &list : rows.objectRows)
        measure(list);
    for (const char *key : {"Start Action", "Click Action", "ObjectName", "Parameter", "Website", "Message"})
        widest = std::max(widest, fm.horizontalAdvance(QString::fromLatin1(key)));
    // Keys start 26 pixels into the cell, behind the icon column.
    return std::max(151, widest + 26 + 6);
}

int TInspector::valueColumnWidth() const
{
    // Every entry of the word lists shows whole, with the drop-down button
    // beside it; the transition names are longer than a pane beside the
    // pages can be, and show whole on hover and in the cell being edited.
    PickLists lists;
    lists.build();
    int widest = 108;
    for (const auto &[name, list] : lists.all()) {
        if (list == &lists.TransitionNames)
            continue;
        for (const QString &entry : *list)
            widest = std::max(widest, ValueEdit->cellWidthFor(entry, true));
    }
    return widest;
}

int TInspector::paneWidth() const
{
    const QStyle *style = ValueEdit->style();
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ValueEdit);
    return std::max(265, keyColumnWidth() + valueColumnWidth() + scrollBar + 4);
}

void TInspector::replaceShownRows(int row, const RowList &specs)
{
    for (int i = 0; i < specs.size(); ++i) {
        const int at = row - 1 + i; // grid rows count from 1
        if (at >= 0 && at < m_shown.size())
            m_shown[at] = specs[i];
    }
}

TInspector::~TInspector()
{
    // The widgets belong to the pane that placed them; unplaced ones go
    // with the inspector. A placed grid no longer calls back. The filter goes
    // first: a grid being destroyed is no longer a grid when its last events
    // reach it.
    if (ValueEdit)
        ValueEdit->removeEventFilter(this);
    if (m_watched)
        m_watched->removeEventFilter(this);
    if (ValueEdit && !ValueEdit->parent()) {
        delete ValueEdit.data();
    } else if (ValueEdit) {
        ValueEdit->onSelectCell = nullptr;
        ValueEdit->onKeyPress = nullptr;
        ValueEdit->onKeyUp = nullptr;
        ValueEdit->onStringsChange = nullptr;
        ValueEdit->onValidate = nullptr;
        ValueEdit->onEnter = nullptr;
        ValueEdit->onDrawCell = nullptr;
    }
    if (Label1 && !Label1->parent())
        delete Label1.data();
}

void TInspector::BuildPickLists() { m_lists.build(); }

namespace {

// The keys of the rows typed as numbers and of those that hold one
// character, from every record (a key types the same wherever it stands).
struct TypingKeys {
    QSet<QString> numeric, oneCharacter;
};

const TypingKeys &typingKeys()
{
    static const TypingKeys keys = [] {
        TypingKeys k;
        const QHash<QString, RowList> records = rowRecordsByKind();
        for (const RowList &list : records)
            for (const RowSpec &spec : list) {
                if (spec.numeric)
                    k.numeric.insert(spec.key);
                if (spec.oneCharacter)
                    k.oneCharacter.insert(spec.key);
            }
        return k;
    }();
    return keys;
}

} // namespace

bool TInspector::isNumericRow(const QString &key) { return typingKeys().numeric.contains(key); }

bool TInspector::isOneCharacterRow(const QString &key) { return typingKeys().oneCharacter.contains(key); }

// ---- Fills ----

void TInspector::fill(const RowList &rows, const RowTarget &target)
{
    for (const RowSpec &spec : rows) {
        if (spec.present && !spec.present(target))
            continue;
        const int row = ValueEdit->insertRow(spec.key, spec.value ? spec.value(target) : QString());
        ValueListEditor::ItemProp prop;
        prop.Style = spec.style;
        if (spec.listRule)
            prop.PickList = spec.listRule(target, m_lists);
        else if (spec.list)
            prop.PickList = m_lists.*spec.list;
        else if (spec.projectList == ProjectList::SubPageNames)
            prop.PickList = m_ws->SubPageNames();
        else if (A_CForm *page = m_ws->CurrentPage()) {
            if (spec.projectList == ProjectList::TextObjectNames)
                prop.PickList = page->TextObjectNames;
            else if (spec.projectList == ProjectList::ImageObjectNames)
                prop.PickList = page->ImageObjectNames;
            else if (spec.projectList == ProjectList::MediaObjectNames)
                prop.PickList = page->MediaObjectNames;
        }
        prop.ReadOnly = spec.readOnlyRule ? spec.readOnlyRule(target) : spec.readOnly;
        ValueEdit->setItemProp(row, prop);
        m_shown.append(spec);
    }
}

void TInspector::ShowObjectProperties(QObject *frame)
{
    InspectorState &s = *m_state;
    s.InspectorFilling = true;
    // A cell being edited loses the focus now; its validation is ignored
    // because the flag is set, so a value typed into a row applied only on
    // validation is dropped instead of reaching the newly selected object.
    if (QWidget *sink = m_ws->Edit2())
        sink->setFocus();
    const ValueListEditor::GridRect kept = ValueEdit->selection();
    ValueEdit->beginUpdate();
    ValueEdit->clearRows();
    m_shown.clear();
    m_shownTarget = RowTarget{};

    const QString className = frame ? m_ws->frameControlClassName(frame) : QString();
    QWidget *control = frame ? m_ws->frameControl(frame) : nullptr;
    if (control && inspectedClasses().contains(className)) {
        m_shownTarget = RowTarget{control, m_ws->CurrentPage(), frame};
        fill(rows.objectRows.value(className), m_shownTarget);
        if (!withoutActions(className))
            if (const PageObject *object = asPageObject(control))
                ShowActionRows(object->common.ClickAction, object->common.Files, object->common.Parameter,
                               boolText(object->common.Close));
    }

    const int n = ValueEdit->propertyCount();
    // Fewer rows than the row that was current: the last row becomes
    // current. An empty grid selects nothing.
    if (n > 0 && n < kept.Bottom)
        ValueEdit->setSelection({kept.Left, n - 1, kept.Right, n});
    ValueEdit->endUpdate();
    s.InspectorFilling = false;
    watchShownBounds();
}

void TInspector::ShowPageProperties(A_CForm *page)
{
    InspectorState &s = *m_state;
    s.InspectorFilling = true;
    const ValueListEditor::GridRect kept = ValueEdit->selection();
    ValueEdit->beginUpdate();
    ValueEdit->clearRows();
    m_shown.clear();
    m_shownTarget = RowTarget{};
    if (page) {
        m_shownTarget = RowTarget{nullptr, page, nullptr};
        fill(rows.pageRows, m_shownTarget);
        ShowActionRows(page->StartAction, page->Files, page->Parameter, page->Closeb);
    }
    const int n = ValueEdit->propertyCount();
    if (n > 0 && n < kept.Bottom)
        ValueEdit->setSelection({kept.Left, n - 1, kept.Right, n});
    ValueEdit->endUpdate();
    s.InspectorFilling = false;
    watchShownBounds();
}

void TInspector::ShowNothing()
{
    // The cell being edited loses the focus while the rows go; its
    // validation is ignored, as the flag is set.
    m_state->InspectorFilling = true;
    if (QWidget *sink = m_ws->Edit2())
        sink->setFocus();
    ShowPageProperties(nullptr);
}

void TInspector::watchShownBounds()
{
    QWidget *shown = m_shownTarget.control;
    if (!shown && m_shownTarget.page)
        shown = m_ws->pageWindow();
    if (m_watched == shown)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = shown;
    if (shown)
        shown->installEventFilter(this);
}

bool TInspector::eventFilter(QObject *watched, QEvent *event)
{
    // The grid and the label share one place: exactly one of them shows.
    if (watched == ValueEdit && Label1 &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        Label1->setVisible(ValueEdit->isHidden());
    if (watched == m_watched && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        refreshPositionRows();
    return QObject::eventFilter(watched, event);
}

void TInspector::refreshPositionRows()
{
    InspectorState &s = *m_state;
    if (!ValueEdit || s.InspectorFilling || ValueEdit->isUpdating())
        return;
    // The cell the author is typing into keeps what is typed.
    const QWidget *focus = QApplication::focusWidget();
    const int typedRow = focus && focus == ValueEdit->cellEditor() ? ValueEdit->row() : -1;
    const int n = std::min<int>(ValueEdit->propertyCount(), m_shown.size());
    for (int row = 1; row <= n; ++row) {
        const RowSpec &spec = m_shown[row - 1];
        if (row == typedRow || !spec.value || spec.key != ValueEdit->key(row) ||
            !QStringList{"Left", "Top", "Width", "Height"}.contains(spec.key))
            continue;
        const QString text = spec.value(m_shownTarget);
        if (text == ValueEdit->value(row))
            continue;
        // Shown, not applied: the value is already the object's.
        s.InspectorFilling = true;
        ValueEdit->setValue(row, text);
        s.InspectorFilling = false;
    }
}

void TInspector::ShowActionRows(const QString &action, const QString &target, const QString &parameter,
                                const QString &close)
{
    if (rows.actionRows)
        fill(rows.actionRows(action, target, parameter, close), m_shownTarget);
}

// ---- Applying ----

void TInspector::ApplyPropertyEdit(bool filling, int col, int row, bool positionFlag)
{
    if (filling)
        return;
    const int selected = m_ws->UpdateSelection();
    if (selected == 0) {
        ApplyPageProperty(col, row, positionFlag);
        return;
    }
    QObject *frame = m_ws->SelectedItem();
    QWidget *control = frame ? m_ws->frameControl(frame) : nullptr;
    if (control && inspectedClasses().contains(QString::fromLatin1(control->metaObject()->className())))
        ApplyObjectProperty(col, row, positionFlag, control);
}

void TInspector::ApplyPageProperty(int, int row, bool positionFlag)
{
    A_CForm *page = m_ws->CurrentPage();
    if (!page)
        return;
    const RowTarget target{nullptr, page, nullptr};
    applyRow(m_shownTarget.page == page && !m_shownTarget.control ? m_shown : rows.pageRows, target, row,
             positionFlag);
}

void TInspector::ApplyObjectProperty(int, int row, bool positionFlag, QWidget *object)
{
    const RowTarget target{object, m_ws->CurrentPage(), m_ws->SelectedItem()};
    const QString className = QString::fromLatin1(object->metaObject()->className());
    applyRow(m_shownTarget.control == object ? m_shown : rows.objectRows.value(className), target, row,
             positionFlag);
}

void TInspector::applyRow(const RowList &list, const RowTarget &target, int row, bool positionFlag)
{
    const RowSpec *spec = findRow(list, ValueEdit->key(row));
    if (!spec || !spec->apply || spec->when == ApplyWhen::ByEditor)
        return;
    if (spec->when == ApplyWhen::ValidationOnly && !positionFlag)
        return;
    // Copied: a nested change may refill the rows the description lives in.
    const RowSpec applied = *spec;
    const ApplyOutcome outcome = applied.apply(target, ValueEdit->value(row));
    if (outcome.writeBack && ValueEdit->value(row) != *outcome.writeBack)
        ValueEdit->setValue(row, *outcome.writeBack);
    if (outcome.frameFollows && target.frame)
        m_ws->frameFollowControl(target.frame);
    if (outcome.refillSelector) {
        const int index = m_ws->objectListIndex();
        m_ws->RefillObjectCombo();
        m_ws->setObjectListIndex(index);
    }
    if (!outcome.message.isEmpty())
        tellRefusal(outcome.message);
}

void TInspector::repaintObject()
{
    QObject *frame = m_ws->SelectedItem();
    if (!frame)
        return;
    if (QWidget *control = m_ws->frameControl(frame))
        control->update();
    m_ws->invalidateFrame(frame);
}

void TInspector::showInformation(const QString &text)
{
    const ValueListEditor::ModalScope scope(ValueEdit);
    seams::messageBoxes().show(text, QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok,
                               ValueEdit->window());
}

void TInspector::tellRefusal(const QString &text)
{
    // A value refused because a click took the focus from its cell is told
    // while that click is still being handled. A modal box now would take
    // the button's release, so the click would select on the page without
    // the grid, the object list and the edits ever hearing of it; the box
    // waits until the click is over, and the views then name what it chose.
    if (QGuiApplication::mouseButtons() != Qt::NoButton || !m_heldMessages.isEmpty()) {
        m_heldMessages.append(text);
        m_heldMessageTimer.start();
        return;
    }
    showInformation(text);
}

void TInspector::showHeldMessages()
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    m_heldMessageTimer.stop();
    // A list the click opened (the object list, a drop-down) would keep the
    // mouse and the keys from the box: it closes first, choosing nothing.
    while (QWidget *popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
    const QStringList messages = std::exchange(m_heldMessages, {});
    for (const QString &text : messages)
        tellRefusal(text);
}

StoredState TInspector::editedState()
{
    const InspectorState &s = *m_state;
    if (s.SelectingObject || s.InspectorFilling)
        return {};
    // The same choice as ApplyPropertyEdit's: the page while no object is
    // selected, else the single selected object.
    if (m_ws->UpdateSelection() == 0) {
        A_CForm *page = m_ws->CurrentPage();
        PageSurface *surface = m_ws->pageSurface();
        return page && surface ? storedStateOf(*page, *surface) : StoredState{};
    }
    QObject *frame = m_ws->SelectedItem();
    QWidget *control = frame ? m_ws->frameControl(frame) : nullptr;
    return control ? storedStateOf(control) : StoredState{};
}

template <class Edit> void TInspector::trackingChanges(Edit &&edit)
{
    const StoredState before = editedState();
    edit();
    if (!before.valid)
        return;
    const StoredState after = editedState();
    if (after.valid && !(after == before))
        m_ws->storedValueChanged();
}

// ---- The grid's handlers ----

void TInspector::ValueEditSelectCell(int, int row, bool &)
{
    m_state->InspectorCol = 0;
    m_state->InspectorRow = row;
}

void TInspector::ValueEditKeyPress(QChar &key)
{
    const int row = m_state->InspectorRow;
    const QString name = ValueEdit->key(row);
    if (isNumericRow(name)) {
        const bool allowed = (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char('-') ||
                             key == QLatin1Char('.') || key == QChar(0x08);
        if (!allowed) {
            key = QChar();
            seams::sound().beep();
        }
        return;
    }
    if (isOneCharacterRow(name)) {
        const QString value = ValueEdit->value(row);
        if (value.size() > 1) {
            ValueEdit->setValue(row, value.left(1));
            seams::sound().beep();
        }
    }
}

void TInspector::ValueEditKeyUp(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    const int row = m_state->InspectorRow;
    if (isNumericRow(ValueEdit->key(row)))
        ValueEditValidate(m_state->InspectorCol, row, ValueEdit->key(row), ValueEdit->value(row));
}

void TInspector::ValueEditStringsChange()
{
    InspectorState &s = *m_state;
    if (s.SelectingObject)
        return;
    trackingChanges([this] { stringsChanged(); });
}

void TInspector::stringsChanged()
{
    InspectorState &s = *m_state;
    ApplyPropertyEdit(s.InspectorFilling, s.InspectorCol, s.InspectorRow, false);
    repaintObject();
    if (s.InspectorFilling)
        return;
    const QString key = ValueEdit->key(s.InspectorRow);
    if (key == QLatin1String("Browser Style")) {
        if (browserStyleSwitch)
            browserStyleSwitch();
    } else if (key == QLatin1String("Start Action") || key == QLatin1String("Click Action")) {
        if (rebuildActionRows)
            rebuildActionRows();
    }
}

void TInspector::ValueEditValidate(int col, int row, const QString &, const QString &)
{
    const InspectorState &s = *m_state;
    if (s.SelectingObject || s.InspectorFilling)
        return;
    trackingChanges([&] {
        ApplyPropertyEdit(false, col, row, true);
        repaintObject();
    });
}

void TInspector::ValueEditEnter()
{
    QObject *frame = m_ws->GetSelectedMover();
    if (!frame || !m_ws->frameLocked(frame))
        return;
    if (QWidget *sink = m_ws->Edit2())
        sink->setFocus();
    showInformation(QStringLiteral("The object is Locked, that can not change any propertys."));
}

void TInspector::ValueEditEditButtonClick(RowEditorHost &host)
{
    ValueListEditor *grid = ValueEdit;
    if (!grid)
        return;
    const int row = m_state->InspectorRow;
    RowEditContext c;
    c.host = &host;
    c.ws = m_ws;
    c.row = row;
    c.key = grid->key(row);
    c.value = grid->value(row);
    c.root = host.cdRoot();
    c.frame = m_ws->GetSelectedMover();
    RowList candidates;
    if (c.frame) {
        if (m_ws->frameLocked(c.frame)) {
            seams::messageBoxes().show(QStringLiteral("The object is Locked, that can not change any property."),
                                       QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok,
                                       host.dialogParent());
            return;
        }
        c.object = m_ws->frameControl(c.frame);
        c.className = m_ws->frameControlClassName(c.frame);
        if (!c.object)
            return;
        if (m_shownTarget.control == c.object)
            candidates = m_shown;
        candidates += rows.objectRows.value(c.className);
    } else {
        c.page = m_ws->CurrentPage();
        c.className = QStringLiteral("page");
        if (!c.page)
            return;
        if (m_shownTarget.page == c.page && !m_shownTarget.control)
            candidates = m_shown;
        candidates += rows.pageRows;
    }
    // The rows as shown come first; a grid filled otherwise finds the
    // row among the target's records and the action rows.
    candidates += actionRowRecords();
    const RowSpec *spec = findEditorRow(candidates, c.key, row);
    if (!spec)
        return;
    // Copied: the editor's writes may refill the rows.
    const RowEditor editor = spec->editor;
    QPointer<ValueListEditor> guard(grid);
    c.setRowText = [guard, row](const QString &text) {
        if (guard && row <= guard->propertyCount())
            guard->setValue(row, text);
    };
    const ValueListEditor::ModalScope scope(grid);
    trackingChanges([&] { editor.run(c); });
}

void TInspector::ValueEditDrawCell(int col, int row, const ValueListEditor::DrawCanvas &canvas)
{
    const GridRows cells = gridRowsOf(*ValueEdit);
    // The key column depends on the texts alone.
    const CellContext context = col == 1 ? cellContextFor(m_ws) : CellContext{};
    paintCell(canvas, col, cells, row, decorate(cells, row, col, context));
}
