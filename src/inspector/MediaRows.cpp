#include "inspector/MediaRows.h"

#include "inspector/ActionRows.h"
#include "inspector/Inspector.h"
#include "inspector/InspectorWorkspace.h"
#include "inspector/ObjectRowGroups.h"
#include "inspector/PageRows.h"
#include "objects/MyAvi.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/MyMediaPlayer.h"
#include "objects/MySlideShow.h"
#include "platform/AviClip.h"
#include "storage/ProjectModel.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"

#include <QFile>

#include <algorithm>

namespace {

using rows::as;
using Style = ValueListEditor::EditStyle;

// A pick-list Boolean row that also takes typing; any typed word but
// "True" is false.
RowSpec typedBoolRow(const char *key, std::function<bool(const RowTarget &)> get,
                     std::function<void(const RowTarget &, bool)> set)
{
    RowSpec r = rows::boolRow(key, std::move(get), std::move(set));
    r.readOnly = false;
    return r;
}

// A row typed as a number.
RowSpec numeric(RowSpec r)
{
    r.numeric = true;
    return r;
}

// A "..." row that also takes typing.
RowSpec typedFileRow(const char *key, rows::Getter get, rows::Setter set)
{
    RowSpec r = rows::textRow(key, std::move(get), std::move(set));
    r.style = Style::Ellipsis;
    return r;
}

// The clip's frame size: from the open clip, else from the file's header
// (the designer does not play clips, so none may be open).
bool clipSize(const TMyAviG &avi, QSize *size)
{
    if (const AviClip *clip = avi.clip()) {
        *size = QSize(clip->width, clip->height);
        return true;
    }
    if (avi.FileName().isEmpty())
        return false;
    QFile file(avi.FileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    AviClip clip;
    QString error;
    if (!readAviClip(file.readAll(), &clip, &error))
        return false;
    *size = QSize(clip.width, clip.height);
    return true;
}

// With AutoSize on the clip takes its frame size now, so the bounds read
// after this are the new ones.
void fitClip(TMyAviG &avi)
{
    QSize size;
    if (avi.AutoSize() && clipSize(avi, &size))
        avi.resize(size);
}

QString flashCaptionRule(const TMyPFlash &flash)
{
    return flash.Movie().contains(QLatin1String(".swf"), Qt::CaseInsensitive) ? flash.Caption()
                                                                              : flash.common.CommentName;
}

void showBrowserCaption(TMyPHtmlG &html)
{
    html.SetCaption(html.Files().isEmpty() ? html.common.CommentName : html.Files());
}

} // namespace

BrowserSwitchStats &browserSwitchStats()
{
    static BrowserSwitchStats stats;
    return stats;
}

// ---- The clip ----

RowList aviRows(InspectorWorkspace *ws)
{
    using A = TMAvi;
    RowList list{rows::nameRow(ws, ProjectList::None)};

    RowSpec file = typedFileRow("Avi File", [](const RowTarget &t) { return as<A>(t)->Files(); }, nullptr);
    file.editor = rows::fileEditor(QStringLiteral("Video for Windows (*.avi)|*.avi"),
                                   [](RowEditContext &c, const ChosenFile &f) {
                                       rows::writeStoredText(c.object, QStringLiteral("Files"), f.stored);
                                       rows::writeStoredText(c.object, QStringLiteral("FileName"),
                                                             resolveStored(c.root, f.stored));
                                   });
    file.apply = [](const RowTarget &t, const QString &v) {
        A *avi = as<A>(t);
        // The clip opens below the CD root only; a path that leaves it is
        // refused like a name that is no clip.
        const QString path = v.contains(QLatin1String(".avi"), Qt::CaseInsensitive)
                                 ? resolveStored(appState().DesignerSettings.DefaultPath, v)
                                 : QString();
        if (path.isEmpty()) {
            avi->SetFiles(QString());
            avi->SetFileName(QString());
            return ApplyOutcome{};
        }
        avi->SetFiles(v);
        avi->SetFileName(path);
        fitClip(*avi);
        ApplyOutcome out;
        out.frameFollows = true;
        return out;
    };
    list << file;

    RowSpec autoSize = rows::boolRow("AutoSize", [](const RowTarget &t) { return as<A>(t)->AutoSize(); }, nullptr);
    autoSize.apply = [ws](const RowTarget &t, const QString &v) {
        A *avi = as<A>(t);
        avi->SetAutoSize(rows::textBool(v));
        if (!avi->AutoSize())
            return ApplyOutcome{};
        fitClip(*avi);
        avi->repaint();
        if (t.frame) {
            ws->frameFollowControl(t.frame);
            ws->invalidateFrame(t.frame);
        }
        avi->repaint();
        return ApplyOutcome{};
    };
    list << autoSize;
    list << rows::boolRow(
        "Center", [](const RowTarget &t) { return as<A>(t)->Center(); },
        [](const RowTarget &t, bool on) { as<A>(t)->SetCenter(on); });
    list << rows::boolRow(
        "Transparent", [](const RowTarget &t) { return as<A>(t)->Transparent(); },
        [](const RowTarget &t, bool on) { as<A>(t)->SetTransparent(on); });
    rows::add(list, rows::cursorHintRows());
    rows::add(list, rows::positionRows(false));
    return list;
}

// ---- The Flash movie ----

RowList flashRows(InspectorWorkspace *ws)
{
    using F = TMPFlash;
    RowList list{rows::nameRow(ws, ProjectList::None, [](const RowTarget &t) {
        // Without a movie the placeholder shows the object's name.
        F *flash = as<F>(t);
        flash->SetCaption(flashCaptionRule(*flash));
    })};

    RowSpec movie = typedFileRow("Movie", [](const RowTarget &t) { return as<F>(t)->Movie(); }, nullptr);
    movie.editor = rows::fileEditor(QStringLiteral("Flash (*.swf)|*.swf"), [](RowEditContext &c, const ChosenFile &f) {
        // The row's change handling refuses a name the object's block cannot hold.
        if (!firstCharacterWithout1252Byte(f.stored).isEmpty())
            return;
        rows::writeStoredText(c.object, QStringLiteral("Movie"), f.stored);
        rows::writeStoredText(c.object, QStringLiteral("Caption"), f.stored);
    });
    movie.apply = [](const RowTarget &t, const QString &v) {
        F *flash = as<F>(t);
        if (auto refused = refuseBeyondPageFile(QStringLiteral("Movie"), v, flash->Movie()))
            return *refused;
        if (!v.contains(QLatin1String(".swf"), Qt::CaseInsensitive)) {
            flash->SetMovie(QString());
            flash->SetCaption(flash->common.CommentName);
            return ApplyOutcome{};
        }
        flash->SetMovie(v);
        flash->SetCaption(v);
        ApplyOutcome out;
        out.frameFollows = true;
        return out;
    };
    list << movie;
    list << typedBoolRow(
        "Loop", [](const RowTarget &t) { return as<F>(t)->Loop(); },
        [](const RowTarget &t, bool on) { as<F>(t)->SetLoop(on); });
    rows::add(list, rows::positionRows(false));
    return list;
}

// ---- The browser ----

RowSpec browserTargetRow(const QString &style)
{
    using H = TMPHtml;
    RowSpec r;
    r.key = style;
    r.value = [](const RowTarget &t) { return as<H>(t)->Files(); };
    r.style = style == QLatin1String("WebSite") ? Style::Simple : Style::Ellipsis;
    const bool local = style != QLatin1String("WebSite");
    // The file target is the browser's own row, high in the list, with a
    // file chooser of its own; the folder target takes any folder.
    if (style == QLatin1String("File")) {
        r.editor = rows::fileEditor(QStringLiteral("All files (*.*)|*.*|Web Html files (*.html)|*.html|"
                                                   "Web Htm files (*.htm)|*.Htm|Flash files (*.swf)|*.swf"),
                                    [](RowEditContext &c, const ChosenFile &f) {
                                        if (firstCharacterWithout1252Byte(f.stored).isEmpty())
                                            rows::writeStoredText(c.object, QStringLiteral("Files"), f.stored);
                                    });
        r.editor.lastRow = 4;
        r.look = actionTargetLook(style);
    } else if (style == QLatin1String("Folder")) {
        r.editor = rows::folderEditor();
    }
    r.apply = [local, style](const RowTarget &t, const QString &v) {
        H *html = as<H>(t);
        if (auto refused = refuseBeyondPageFile(style, v, html->Files()))
            return *refused;
        ApplyOutcome out;
        if (html->Files() != v) {
            html->SetFiles(v);
            // A file or folder target shows in the selector's refill.
            out.refillSelector = local;
        }
        showBrowserCaption(*html);
        return out;
    };
    return r;
}

RowList htmlRows(InspectorWorkspace *ws)
{
    using H = TMPHtml;
    RowList list{rows::nameRow(ws, ProjectList::None, [](const RowTarget &t) {
        H *html = as<H>(t);
        if (html->Files().isEmpty())
            html->SetCaption(html->common.CommentName);
    })};
    list << rows::propertyPickRow("Browser Style", "Style", &PickLists::BrowserStyleNames);
    // One target row, named by the style the fill finds; any other style
    // has none.
    for (const char *style : {"WebSite", "File", "Folder"}) {
        RowSpec target = browserTargetRow(QString::fromLatin1(style));
        target.present = [style](const RowTarget &t) { return as<H>(t)->Style() == QLatin1String(style); };
        list << target;
    }
    rows::add(list, rows::positionRows(false));
    return list;
}

// ---- The slide show ----

RowList slideShowRows(InspectorWorkspace *ws)
{
    using S = TMSlideShow;
    RowList list{rows::nameRow(ws, ProjectList::MediaObjectNames)};
    RowSpec folder = rows::propertyRow("Pictures Folder", "PicPath");
    folder.style = Style::Ellipsis;
    folder.editor = rows::folderEditor();
    list << folder;
    list << rows::propertyPickRow("ImageStyle", "ImageStyle", &PickLists::SlideImageStyleNames);
    list << rows::propertyPickRow("ShowMode", "ShowMode", &PickLists::ShowModeNames);
    list << rows::propertyPickRow("Style", "StyleName", &PickLists::TransitionNames);
    list << rows::boolRow(
        "Border", [](const RowTarget &t) { return as<S>(t)->Border(); },
        [](const RowTarget &t, bool on) { as<S>(t)->SetBorder(on); });

    // Written by the colour editor, which leaves the colour's text.
    RowSpec back = rows::colorRow(
        "BackColor", [](const RowTarget &t) { return ColorToString(as<S>(t)->BackColor()); }, {"BackColor", "Color"}, 20);
    back.when = ApplyWhen::EveryChange;
    back.apply = [](const RowTarget &t, const QString &v) {
        TColor c = 0;
        if (!StringToColor(v, &c))
            return rows::writeBack(ColorToString(as<S>(t)->BackColor()));
        as<S>(t)->SetBackColor(c);
        return ApplyOutcome{};
    };
    list << back;
    list << numeric(rows::numberRow(
        "Step(%)", [](const RowTarget &t) { return as<S>(t)->Step(); },
        [](const RowTarget &t, int n) { as<S>(t)->SetStep(n); }, 0, 100));
    list << numeric(rows::numberRow(
        "Interval(ms)", [](const RowTarget &t) { return as<S>(t)->Interval(); },
        [](const RowTarget &t, int n) { as<S>(t)->SetInterval(n); }, 1));
    list << numeric(rows::numberRow(
        "Delay", [](const RowTarget &t) { return as<S>(t)->Delay(); },
        [](const RowTarget &t, int n) { as<S>(t)->SetDelay(n); }, 1));
    list << rows::boolRow(
        "ExactTiming", [](const RowTarget &t) { return as<S>(t)->ExactTiming(); },
        [](const RowTarget &t, bool on) { as<S>(t)->SetExactTiming(on); });
    list << rows::boolRow(
        "Reverse", [](const RowTarget &t) { return as<S>(t)->Reverse(); },
        [](const RowTarget &t, bool on) { as<S>(t)->SetReverse(on); });
    list << rows::boolRow(
        "Play", [](const RowTarget &t) { return as<S>(t)->Play(); },
        [](const RowTarget &t, bool on) { as<S>(t)->SetPlay(on); });
    list << rows::boolRow(
        "ToolBars", [](const RowTarget &t) { return as<S>(t)->VisibleM(); },
        [](const RowTarget &t, bool on) { as<S>(t)->SetVisibleM(on); });
    rows::add(list, rows::interactionRows(ws));
    rows::add(list, rows::positionRows(false));
    return list;
}

// ---- The media player ----

RowList mediaPlayerRows(InspectorWorkspace *ws)
{
    using M = TMMediaPlayer;
    RowList list{rows::nameRow(ws, ProjectList::MediaObjectNames)};
    // Sets Files, which the caption shows; FileName is the editor's.
    RowSpec file = typedFileRow(
        "FileName", [](const RowTarget &t) { return as<M>(t)->Files(); },
        [](const RowTarget &t, const QString &v) { as<M>(t)->SetFiles(v); });
    file.editor = rows::fileEditor(QStringLiteral("All files (*.*)|*.*|Wave files (*.wav)|*.wav|Midi files (*.mid)|*.mid|"
                                                  "Video for Windows (*.avi)|*.avi"),
                                   [](RowEditContext &c, const ChosenFile &f) {
                                       // The player opens the file as chosen; the stored
                                       // name is the copy's.
                                       rows::writeStoredText(c.object, QStringLiteral("FileName"), f.chosenPath);
                                       rows::writeStoredText(c.object, QStringLiteral("Files"), f.stored);
                                   });
    list << file;
    list << typedBoolRow(
        "VeriDede", [](const RowTarget &t) { return as<M>(t)->VeriDede(); },
        [](const RowTarget &t, bool on) { as<M>(t)->SetVeriDede(on); });
    list << typedBoolRow(
        "AutoRewind", [](const RowTarget &t) { return as<M>(t)->AutoRewind(); },
        [](const RowTarget &t, bool on) { as<M>(t)->SetAutoRewind(on); });
    list << rows::boolRow(
        "Border", [](const RowTarget &t) { return as<M>(t)->Border(); },
        [](const RowTarget &t, bool on) { as<M>(t)->SetBorder(on); });
    list << rows::boolRow(
        "ToolBars", [](const RowTarget &t) { return as<M>(t)->VisibleM(); },
        [](const RowTarget &t, bool on) { as<M>(t)->SetVisibleM(on); });
    rows::add(list, rows::interactionRows(ws));
    rows::add(list, rows::positionRows(false));
    return list;
}

// ---- The browser-style switch ----

namespace {

// Runs after a change of the "Browser Style" row. Renaming and emptying the
// target row raise change events at once; each runs the switch again
// (nested), which finds the row already renamed and only refills the
// selector. The row's description is replaced before the key, so the
// nested runs and later edits apply the row by its new name.
void switchBrowserStyle(TInspector &inspector, InspectorWorkspace *ws)
{
    BrowserSwitchStats &stats = browserSwitchStats();
    static int depth = 0;
    if (depth >= kMaxBrowserSwitchDepth) {
        ++stats.stopped;
        return;
    }
    struct Nest {
        explicit Nest(BrowserSwitchStats &s) { s.deepest = std::max(s.deepest, ++depth); }
        ~Nest() { --depth; }
    } nest(stats);

    ValueListEditor *grid = inspector.ValueEdit;
    QObject *frame = ws->SelectedItem();
    QWidget *control = frame ? ws->frameControl(frame) : nullptr;
    if (control && grid) {
        const int row = inspector.state().InspectorRow;
        const int next = row + 1;
        const QString v = grid->value(row);
        const bool known = v == QLatin1String("WebSite") || v == QLatin1String("File") || v == QLatin1String("Folder");
        if (known && next < grid->rowCount() && grid->key(next) != v) {
            inspector.replaceShownRows(next, {browserTargetRow(v)});
            grid->setKey(next, v);
            grid->setEditStyle(next, v == QLatin1String("WebSite") ? Style::Simple : Style::Ellipsis);
            grid->setReadOnly(next, false);
            if (auto *html = qobject_cast<TMyPHtmlG *>(control)) {
                html->SetFiles(QString());
                // The placeholder would go on showing the target it no
                // longer has; without one it shows the object's name.
                showBrowserCaption(*html);
            }
            grid->setValue(next, QString());
            grid->update();
        }
    }
    const int index = ws->objectListIndex();
    ws->RefillObjectCombo();
    ws->setObjectListIndex(index);
}

} // namespace

void installBrowserStyleSwitch(TInspector &inspector, InspectorWorkspace *ws)
{
    inspector.browserStyleSwitch = [&inspector, ws] { switchBrowserStyle(inspector, ws); };
}
