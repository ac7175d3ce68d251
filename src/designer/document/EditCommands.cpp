// The edit commands of the main window that work on the selected objects
// of the current page: their enabling, the object clipboard (copy, paste,
// clone), cloning the whole page, delete, clear, lock, select all, the
// design-sound switch and the keyboard shortcuts.
#include "designer/document/EditCommands.h"

#include "designer/document/CommandHosts.h"
#include "designer/document/ObjectKindCode.h"

#include "designer/document/DesignerContext.h"
#include "designer/document/GeometryCommands.h"
#include "designer/surface/EditForm.h"
#include "designer/window/ObjectSelector.h"
#include "designer/document/PageRoom.h"
#include "designer/surface/Resizer.h"
#include "inspector/ValueListEditor.h"
#include "objects/Cloning.h"
#include "objects/ImageBase.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectList.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Handler = void (EditCommands::*)();

// The copies of one item: the Edit menu's and the design surface pop-up's.
const QStringList kMenuCopies{QString(), QStringLiteral("_PopupMenu1")};

// The name list of the page record that an object's comment name is kept
// in, or null.
QStringList *nameListOf(A_CForm *page, const QObject *object)
{
    if (!page || !object)
        return nullptr;
    const StoredControl *rule = storedControlOf(object);
    if (!rule)
        return nullptr;
    switch (rule->nameList) {
    case StoredControl::NameList::Text: return &page->TextObjectNames;
    case StoredControl::NameList::Image: return &page->ImageObjectNames;
    case StoredControl::NameList::Media: return &page->MediaObjectNames;
    case StoredControl::NameList::None: break;
    }
    return nullptr;
}

void selectComboIndex(QComboBox *combo, int index)
{
    combo->blockSignals(true);
    combo->setCurrentIndex(index);
    combo->blockSignals(false);
}

} // namespace

EditCommands::EditCommands(DesignerDocument &document, EditWindow &window, GeometryCommands &geometry)
    : QObject(window.window()), m_doc(document), m_w(window), m_geometry(geometry)
{
    // The key preview: the edit shortcuts are seen before the focused
    // control gets them.
    qApp->installEventFilter(this);
}

// ---- Enabling ----

void EditCommands::UpdateEditCommands()
{
    DesignerContext &d = designer();
    // Without a page nothing is selected: the commands stand as for an
    // empty selection, not as the last page left them.
    TResizer *resizer = d.editor.CurrentPage ? m_doc.currentResizer() : nullptr;
    int n = 0;
    bool anyLocked = false;
    if (resizer)
        for (const TMover *m : std::as_const(resizer->Movers))
            if (m->Selected) {
                ++n;
                anyLocked = anyLocked || m->Locked;
            }
    const bool clipboard = std::any_of(d.ClipboardObjects.cbegin(), d.ClipboardObjects.cend(),
                                       [](const QPointer<QWidget> &p) { return !p.isNull(); });
    auto set = [this](const QStringList &names, bool on) {
        for (const QString &name : names)
            for (QAction *a : m_w.actionsNamed(name))
                a->setEnabled(on);
    };
    // The main-menu and pop-up copies, plus the tool button or drop-down
    // copy when there is one.
    auto copies = [](const char *item, const QString &third = QString()) {
        QStringList names;
        for (const QString &suffix : kMenuCopies)
            names << QString::fromLatin1(item) + suffix;
        if (!third.isEmpty())
            names << (third.startsWith(QLatin1Char('_')) ? QString::fromLatin1(item) + third : third);
        return names;
    };
    set(copies("Paste1", QStringLiteral("ToolButtonPaste")), clipboard);
    set(copies("StartAction1"), n == 0);
    set(copies("ClickAction1"), n == 1);
    set(copies("Align1", QStringLiteral("ToolButtonAlign")), n >= 1);
    if (n >= 1)
        set(copies("AligntoGrid1", QStringLiteral("_PopupMenu3")), true);
    if (n >= 1)
        for (const char *item : {"AlignLeft1", "AlignCenter1", "AlignRight1", "AlignTop1", "AlignMiddle1", "AlignBottom1"})
            set(copies(item, QStringLiteral("_PopupMenu3")), n >= 2);
    set(copies("Copy1", QStringLiteral("ToolButtonCopy")), n >= 1);
    set(copies("Delete1", QStringLiteral("ToolButtonDelete")), n >= 1);
    set(copies("Clone1", QStringLiteral("ToolButtonClone")), n >= 1);
    set(copies("Clear1"), true);
    set(copies("SelectAll1", QStringLiteral("ToolButtonSelectAll")), true);
    set(copies("BringtoFront1", QStringLiteral("ToolButtonBringtoFront")), n == 1);
    set(copies("SendtoBack1", QStringLiteral("ToolButtonSendtoBack")), n == 1);
    set(copies("Size1", QStringLiteral("ToolButtonSize")), n >= 1);
    if (n >= 1)
        for (const char *item : {"WidthSizetoSmallest1", "WidthSizetoLargest1", "HeightSizetoSmallest1",
                                 "HeightSizetolargest1"})
            set(copies(item, QStringLiteral("_PopupMenu2")), n >= 2);
    const QStringList lock = copies("Lock1", QStringLiteral("ToolButtonLock"));
    set(lock, n >= 1);
    for (const QString &name : lock)
        for (QAction *a : m_w.actionsNamed(name))
            a->setChecked(n >= 1 && anyLocked);
}

// ---- Clipboard ----

void EditCommands::CopySelection()
{
    DesignerContext &d = designer();
    d.ClipboardObjects.clear();
    if (TResizer *resizer = m_doc.currentResizer())
        for (TMover *m : std::as_const(resizer->Movers))
            if (m->Selected && m->Control)
                d.ClipboardObjects.append(m->Control);
}

void EditCommands::PasteObjects()
{
    DesignerContext &d = designer();
    TEditForm *form = m_doc.currentForm();
    TResizer *resizer = m_doc.currentResizer();
    A_CForm *page = d.editor.CurrentPage;
    QList<QPointer<QWidget>> sources;
    for (const QPointer<QWidget> &p : std::as_const(d.ClipboardObjects))
        if (p)
            sources << p;
    if (!pageTakesObjects(form, sources.size(), m_w.window()))
        return;
    if (form && resizer && !sources.isEmpty()) {
        const int gx = std::max(m_doc.gridX(), 1), gy = std::max(m_doc.gridY(), 1);
        QList<QPointer<QWidget>> copies;
        QList<QWidget *> made;
        for (const QPointer<QWidget> &source : std::as_const(sources)) {
            if (!source)
                continue;
            // The first grid line right of and below the source.
            const int x = ((source->x() + gx) / gx) * gx;
            const int y = ((source->y() + gy) / gy) * gy;
            QWidget *copy = ClonePageObject(source, objectKindCode(source), x, y, form);
            if (!copy)
                continue;
            made << copy;
            copies << copy;
        }
        // All copies go onto the page at once, so the page is stacked once.
        form->addObjects(made);
        for (QWidget *copy : std::as_const(made))
            registerPageObject(resizer, copy, page, FrameOrigin::Other, true);
        d.ClipboardObjects = copies;
        const QSet<const QWidget *> pasted(made.cbegin(), made.cend());
        for (TMover *m : std::as_const(resizer->Movers)) {
            m->Selected = m->Control && pasted.contains(m->Control.data());
            if (m->Selected)
                m->setShowHint(d.settings.DesignHint);
        }
        m_geometry.RestackSelectionFrames();
        if (resizer->OnMoved)
            resizer->OnMoved(nullptr);
    }
    m_doc.setModified(true);
}

void EditCommands::Copy2Click()
{
    CopySelection();
    m_doc.contentChanged();
}

void EditCommands::Paste2Click()
{
    PasteObjects();
    const int index = m_w.objectList()->currentIndex();
    RefillObjectCombo();
    selectComboIndex(m_w.objectList(), index < m_w.objectList()->count() ? index : -1);
    m_doc.contentChanged();
}

void EditCommands::Clone2Click()
{
    CopySelection();
    Paste2Click();
}

// ---- Cloning the page ----

QString EditCommands::NextSubPageName() const
{
    const auto &pages = appState().PageList;
    for (int n = 0; n <= 1000; ++n) {
        const QString name = QStringLiteral("SubPage") + QString::number(n);
        // A TabName is also the page's file name, and names on the disc do
        // not differ by case alone: a name is taken in any letter case.
        const bool taken = std::any_of(pages.cbegin(), pages.cend(), [&name](const std::unique_ptr<A_CForm> &p) {
            return p->TabName.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken)
            return name;
    }
    return QString();
}

bool EditCommands::CloneCurrentPage()
{
    DesignerContext &d = designer();
    AppState &state = appState();
    A_CForm *source = d.editor.CurrentPage;
    TEditForm *sourceForm = m_doc.currentForm();
    if (!source || !sourceForm)
        return false;
    // The new page's TabName is also its file name: without a free one the
    // page cannot be stored, so nothing is made.
    const QString tabName = NextSubPageName();
    if (tabName.isEmpty()) {
        seams::messageBoxes().show(QStringLiteral("No free sub page name is left: the project cannot hold another page."),
                                   QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok, m_w.window());
        return false;
    }

    // The clipboard takes every object of the page, in the order their
    // frames were attached.
    d.ClipboardObjects.clear();
    if (TResizer *resizer = m_doc.currentResizer())
        for (TMover *m : std::as_const(resizer->Movers))
            if (m->Control)
                d.ClipboardObjects.append(m->Control);
    const QList<QWidget *> sourceOrder = sourceForm->objects();

    auto record = std::make_unique<A_CForm>();
    record->PageShape = source->PageShape;
    record->BorderStyle = source->BorderStyle;
    record->TabName = tabName;
    record->PageName = tabName;
    record->Staytime = source->Staytime;
    record->ClickContinue = source->ClickContinue;
    record->BackImageStyle = source->BackImageStyle;
    record->GradualColor = source->GradualColor;
    record->GradualStyle = source->GradualStyle;
    record->TransparentColor = source->TransparentColor;
    record->TransparentColorValue = source->TransparentColorValue;
    record->StartAction = source->StartAction;
    record->Files = source->Files;
    record->Parameter = source->Parameter;
    record->Closeb = source->Closeb;
    record->HintC = source->HintC;
    record->HintP = source->HintP;
    record->Selected = source->Selected;
    record->Shadow = source->Shadow;
    record->ShadowColor = source->ShadowColor;
    record->ShadowXoff = source->ShadowXoff;
    record->ShadowYoff = source->ShadowYoff;
    record->ShadowAlpha = source->ShadowAlpha;
    record->FadeIn = source->FadeIn;
    record->FadeInDelay = source->FadeInDelay;
    record->FadeInStep = source->FadeInStep;
    record->FadeOut = source->FadeOut;
    record->FadeOutDelay = source->FadeOutDelay;
    record->FadeOutStep = source->FadeOutStep;
    record->CursorFile = source->CursorFile;
    record->CursorHint = source->CursorHint;
    record->CursorShowHint = source->CursorShowHint;

    auto *form = new TEditForm(m_w.designArea());
    form->hide();
    form->setBorderWord(record->BorderStyle);
    form->BackImage->SetPicture(sourceForm->BackImage->Picture());
    form->ShapeImage->SetPicture(sourceForm->ShapeImage->Picture());
    form->PageIconImage->SetPicture(sourceForm->PageIconImage->Picture());
    form->setPageCaption(sourceForm->pageCaption());
    form->setPageWidth(sourceForm->pageWidth());
    form->setPageHeight(sourceForm->pageHeight());
    form->setPageColor(sourceForm->pageColor());
    form->setPageTransparentColor(record->TransparentColor);
    form->setPageTransparentColorValue(record->TransparentColorValue);
    form->move(sourceForm->pos());
    record->PageForm = form;
    A_CForm *page = record.get();
    state.PageList.push_back(std::move(record));

    m_w.addPageTab(tabName, tabName, true);
    m_doc.pageListChanged();
    if (d.editor.CurrentPage != page)
        return false;

    PasteObjectsToNewPage();
    // The copies keep the stacking of their sources.
    for (QWidget *object : sourceOrder) {
        const qsizetype i = m_cloneSources.indexOf(object);
        if (i >= 0 && i < d.ClipboardObjects.size() && d.ClipboardObjects[i])
            form->bringObjectToFront(d.ClipboardObjects[i]);
    }
    m_geometry.RestackSelectionFrames();
    d.ClipboardObjects.clear();
    m_cloneSources.clear();
    return true;
}

void EditCommands::CloneCurrentPage1Click()
{
    CloneCurrentPage();
    m_doc.contentChanged();
}

void EditCommands::PasteObjectsToNewPage()
{
    DesignerContext &d = designer();
    TEditForm *form = m_doc.currentForm();
    TResizer *resizer = m_doc.currentResizer();
    A_CForm *page = d.editor.CurrentPage;
    m_cloneSources.clear();
    if (!form || !resizer)
        return;
    QList<QPointer<QWidget>> copies;
    QList<QWidget *> made;
    for (const QPointer<QWidget> &source : QList<QPointer<QWidget>>(d.ClipboardObjects)) {
        if (!source)
            continue;
        QWidget *copy = ClonePageObject(source, objectKindCode(source), source->x(), source->y(), form);
        if (!copy)
            continue;
        made << copy;
        copies << copy;
        m_cloneSources << source.data();
    }
    // All copies go onto the page at once, so the page is stacked once.
    form->addObjects(made);
    for (QWidget *copy : std::as_const(made))
        registerPageObject(resizer, copy, page, FrameOrigin::Other, true);
    d.ClipboardObjects = copies;
    for (TMover *m : std::as_const(resizer->Movers))
        m->Selected = false;
    m_geometry.RestackSelectionFrames();
    if (resizer->OnMoved)
        resizer->OnMoved(nullptr);
    m_doc.setModified(true);
}

// ---- Delete, clear, lock, select all ----

void EditCommands::freeFrame(TMover *frame, bool fromNameList)
{
    TResizer *resizer = m_doc.currentResizer();
    A_CForm *page = designer().editor.CurrentPage;
    const QString name = frame->Control ? frame->Control->objectName() : frame->ControlName;
    QString entry;
    bool found = false;
    for (int i = m_w.objectList()->count(); i-- > 0;)
        if (ComboItemName(m_w.objectList()->itemText(i)) == name) {
            entry = m_w.objectList()->itemText(i);
            m_w.objectList()->blockSignals(true);
            m_w.objectList()->removeItem(i);
            m_w.objectList()->blockSignals(false);
            found = true;
            break;
        }
    if (found && fromNameList)
        if (QStringList *list = nameListOf(page, frame->Control.data())) {
            const qsizetype at = list->lastIndexOf(ComboItemCommentName(entry));
            if (at >= 0)
                list->removeAt(at);
        }
    delete frame->Control.data();
    if (resizer)
        resizer->removeMover(frame);
}

void EditCommands::DeleteSelection()
{
    DesignerContext &d = designer();
    TResizer *resizer = m_doc.currentResizer();
    if (!resizer)
        return;
    for (qsizetype k = resizer->Movers.size(); k-- > 0;)
        if (resizer->Movers[k]->Selected)
            freeFrame(resizer->Movers[k], true);
    d.ClipboardObjects.clear();
    showPageAfterRemoval();
}

void EditCommands::showPageAfterRemoval()
{
    // The object list's page entry becomes current and the inspector shows
    // the page; the focus goes to the list, as after a click on the entry.
    selectComboIndex(m_w.objectList(), m_w.objectList()->count() > 0 ? 0 : -1);
    if (!designer().Closing && !m_w.objectList()->currentText().isEmpty()) {
        m_doc.selectPage();
        m_w.objectList()->setFocus();
    }
    m_doc.contentChanged();
}

void EditCommands::Delete2Click()
{
    DeleteSelection();
    m_doc.setModified(true);
    m_doc.contentChanged();
}

void EditCommands::ClearPage()
{
    DesignerContext &d = designer();
    TResizer *resizer = m_doc.currentResizer();
    if (!resizer)
        return;
    for (qsizetype k = resizer->Movers.size(); k-- > 0;)
        freeFrame(resizer->Movers[k], false);
    if (A_CForm *page = d.editor.CurrentPage) {
        page->TextObjectNames.clear();
        page->ImageObjectNames.clear();
        page->MediaObjectNames.clear();
    }
    d.ClipboardObjects.clear();
    // The inspector shows the page now; the status bar says so.
    showPageAfterRemoval();
    m_doc.setModified(true);
}

void EditCommands::Clear2Click()
{
    ClearPage();
    m_doc.contentChanged();
}

void EditCommands::ToggleLock()
{
    TResizer *resizer = m_doc.currentResizer();
    if (!resizer)
        return;
    // The last selected frame decides: every selected one takes the
    // opposite of its lock.
    bool decided = false, locked = false;
    for (qsizetype k = resizer->Movers.size(); k-- > 0;) {
        TMover *m = resizer->Movers[k];
        if (!m->Selected)
            continue;
        if (!decided) {
            locked = !m->Locked;
            decided = true;
        }
        m->Locked = locked;
    }
}

void EditCommands::Lock2Click()
{
    ToggleLock();
    // The menus' check marks and the tool button's down state follow the
    // selection again.
    m_doc.contentChanged();
}

void EditCommands::SelectAllObjects()
{
    TResizer *resizer = m_doc.currentResizer();
    if (!resizer)
        return;
    for (TMover *m : std::as_const(resizer->Movers))
        m->Selected = true;
    const int n = resizer->UpdateSelection();
    if (n == 1) {
        if (resizer->OnMoved)
            resizer->OnMoved(resizer->GetSelectedMover());
    } else if (n == 0) {
        m_doc.selectPage(true);
    } else {
        m_doc.selectSeveral();
    }
    m_doc.contentChanged();
}

void EditCommands::SelectAll2Click() { SelectAllObjects(); }

void EditCommands::SetDesignSound(bool on)
{
    TResizer *resizer = m_doc.currentResizer();
    if (!resizer)
        return;
    for (TMover *m : std::as_const(resizer->Movers)) {
        // Placeholders and clips never sound at design time.
        const QObject *o = m->Control.data();
        const bool silent = o && (o->inherits("TMPHtml") || o->inherits("TMPFlash") || o->inherits("TMAvi"));
        m->SoundEnabel = on && !silent;
    }
}

// ---- Object list entries ----

QString EditCommands::ComboItemName(const QString &text) { return objectItemParts(text).name; }

QString EditCommands::ComboItemClassName(const QString &text) { return objectItemParts(text).className.trimmed(); }

QString EditCommands::ComboItemCommentName(const QString &text)
{
    const int open = text.indexOf(QLatin1Char('['));
    return (open < 0 ? text : text.left(open)).trimmed();
}

QString EditCommands::ComboItemKindLabel(const QString &text)
{
    const int open = text.indexOf(QLatin1Char('['));
    if (open < 0)
        return QString();
    const int close = text.indexOf(QLatin1Char(']'), open);
    if (close < 0)
        return QString();
    return text.mid(open, close - open + 1).trimmed();
}

// ---- Keys ----

bool EditCommands::focusInInspector() const
{
    // The grid, its cell editors and whatever else the inspector shows
    // all live in its scroll box.
    const QWidget *focus = QApplication::focusWidget();
    QWidget *pane = m_w.inspectorPane();
    return focus && pane && (focus == pane || pane->isAncestorOf(focus));
}

bool EditCommands::editingInspectorCell() const
{
    const QWidget *focus = QApplication::focusWidget();
    const ValueListEditor *grid = m_w.inspectorGrid();
    return focus && grid && grid->isVisible() && focus == grid->cellEditor();
}

namespace {
// Ctrl or Shift alone with an arrow key: the keys of the nudge commands.
bool isNudgeKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::ControlModifier && mods != Qt::ShiftModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
    }
}

// The command an edit key runs now, or null: Ctrl+C, L, N and V only while
// their item is enabled, Delete always; none while the inspector has the
// focus.
Handler editKeyCommand(const EditCommands *commands, EditWindow &window, const QKeyEvent *event)
{
    if (commands->focusInInspector())
        return nullptr;
    auto enabled = [&window](const char *item) {
        const QAction *a = window.actionsNamed(QString::fromLatin1(item)).value(0);
        return a && a->isEnabled();
    };
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_C: return enabled("Copy1") ? &EditCommands::Copy2Click : nullptr;
        case Qt::Key_L: return enabled("Lock1") ? &EditCommands::Lock2Click : nullptr;
        // Ctrl+N is also New Project's key: it clones while Clone can run
        // and leaves the key to New Project otherwise.
        case Qt::Key_N: return enabled("Clone1") ? &EditCommands::Clone2Click : nullptr;
        case Qt::Key_V: return enabled("Paste1") ? &EditCommands::Paste2Click : nullptr;
        default: return nullptr;
        }
    }
    if (event->key() == Qt::Key_Delete)
        return &EditCommands::Delete2Click;
    return nullptr;
}
} // namespace

bool EditCommands::isWindowShortcut(const QKeyEvent *event) const
{
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    const QList<QAction *> actions = m_w.window()->findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    return std::any_of(actions.cbegin(), actions.cend(), [&pressed](const QAction *a) {
        return a->isEnabled() && a->shortcuts().contains(pressed);
    });
}

bool EditCommands::FormKeyDown(QKeyEvent *event)
{
    const Handler command = editKeyCommand(this, m_w, event);
    if (!command)
        return false;
    (this->*command)();
    return true;
}

bool EditCommands::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // Only the first receiver of a key in this window: the focus widget,
    // or the window itself when nothing has the focus.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_w.window())
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != m_w.window())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::ShortcutOverride && isNudgeKey(key)) {
        // The nudge keys belong to the selection wherever the focus is:
        // the off-screen edit box that takes the focus from the grid (and
        // any other text box) would keep Ctrl and Shift with Left and
        // Right for its own text. Left unaccepted, the key runs its
        // shortcut; only a cell being edited keeps the keys for its text.
        if (editingInspectorCell())
            return false;
        key->ignore();
        return true;
    }
    if (type == QEvent::ShortcutOverride) {
        // Taken as a key press, so that no shortcut of the same key runs.
        if (editKeyCommand(this, m_w, key)) {
            key->accept();
            return true;
        }
        // A key of the window's menus runs its command wherever the focus
        // is: a text box (the off-screen box that ends inspector edits, a
        // cell being edited) would keep Ctrl+E for the end of its line.
        if (isWindowShortcut(key)) {
            key->ignore();
            return true;
        }
        return false;
    }
    return FormKeyDown(key);
}
