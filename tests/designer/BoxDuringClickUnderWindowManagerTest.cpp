// A message box that a click brings up (a value typed into the inspector
// and refused when the click takes the focus away) leaves the designer in
// one piece: afterwards the grid, the object list, the grips and every way
// into the rows ("..." editors too) name the same object or page. The box is
// the real modal box under a window manager (tests/designer/
// with-window-manager.sh), answered with a mouse click on its OK button;
// every click and key goes through the main window as the window system
// delivers it.
#include "designer/document/DesignerContext.h"
#include "designer/window/ObjectSelector.h"
#include "designer/dialogs/TextForm.h"
#include "objects/BaseControls.h"
#include "objects/PageObject.h"

#include "DesignerFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <functional>

namespace {

class BoxDuringClickUnderWindowManager : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen(OnScreen::WindowManager);
        if (IsSkipped() || HasFatalFailure())
            return;
        // The page "Main" with Label1 above Label2.
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"),
                                          QStringLiteral("Two labels"), 400, 300);
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("First"), QRect(20, 20, 100, 20)));
        main.addObject(SampleProject::label(QStringLiteral("Label2"), QStringLiteral("Second"), QRect(20, 80, 100, 20)));
        startDesigner(sample);
        if (HasFatalFailure())
            return;
        // The real box: the program's own message boxes, modal on the window.
        seams::setMessageBoxes(nullptr);
    }

    QWindow *window() const { return form->windowHandle(); }
    QPoint inWindow(QWidget *w, QPoint at) const { return w->mapTo(form.get(), at); }

    // A click as the window system delivers it, at `at` in `w`.
    void click(QWidget *w, QPoint at)
    {
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inWindow(w, at));
        QCoreApplication::processEvents();
    }
    void clickFrame(const char *name) { click(frame(name), QPoint(5, 5)); }
    void clickEmptyPage() { click(page()->ImageDesign, QPoint(300, 250)); }

    int rowOf(const QString &key) const
    {
        for (int r = 1; r < grid()->rowCount(); ++r)
            if (grid()->key(r) == key)
                return r;
        return -1;
    }
    // A click into the value cell of row `key`.
    void clickCell(const QString &key)
    {
        const int r = rowOf(key);
        ASSERT_GT(r, 0) << key.toStdString();
        QTableWidget *table = grid()->table();
        table->scrollToItem(table->item(r - 1, 1));
        QCoreApplication::processEvents();
        const QRect cell = table->visualRect(table->model()->index(r - 1, 1));
        click(table->viewport(), cell.center());
        ASSERT_EQ(grid()->row(), r);
    }
    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
        QCoreApplication::processEvents();
    }

    // Runs `act` while a watcher answers the first modal box with a click on
    // its OK button; the box's text is kept.
    void answeringBox(const std::function<void()> &act)
    {
        boxText.clear();
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [this, &watcher] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            if (!ok)
                return;
            watcher.stop();
            boxText = box->text();
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier, ok->mapTo(box, ok->rect().center()));
        });
        watcher.start();
        act();
        QTest::qWait(100);
        watcher.stop();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000));
        // The manager hands the focus back to the main window once the box
        // is gone, and the author's next click comes after that. A manager
        // that was slow to see the box come (the test answers it within a
        // few milliseconds) may leave the focus nowhere: the author would
        // click the window to take it back.
        if (!QTest::qWaitForWindowActive(window(), 1000)) {
            window()->requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        }
    }

    // What the views name: the inspected component name ("" for the page).
    QString gridNames() const
    {
        const int r = rowOf(QStringLiteral("Name"));
        return r > 0 ? grid()->value(r) : QString();
    }
    QString listNames() const
    {
        const int i = form->ComboBox1->currentIndex();
        if (i == 0)
            return QString();
        return i < 0 ? QStringLiteral("<none>") : objectItemParts(form->ComboBox1->itemText(i)).name;
    }
    QString gripsName() const
    {
        QString named;
        for (TMover *m : page()->Resizer1->Movers)
            if (m->Selected && m->Control)
                named += m->Control->objectName();
        return named;
    }
    QString selectedItemName() const
    {
        auto *m = qobject_cast<TMover *>(designer().editor.SelectedItem.data());
        return m && m->Control ? m->Control->objectName() : QString();
    }

    // The page, or the object of that name, is what every view names, and
    // what a typed Caption and a "..." editor change.
    void expectOneTarget(const QString &name)
    {
        SCOPED_TRACE(("expected target: " + (name.isEmpty() ? QStringLiteral("page") : name)).toStdString());
        EXPECT_TRUE(grid()->isVisible());
        EXPECT_EQ(gridNames().toStdString(), name.toStdString());
        EXPECT_EQ(listNames().toStdString(), name.toStdString());
        EXPECT_EQ(gripsName().toStdString(), name.toStdString());
        EXPECT_EQ(selectedItemName().toStdString(), name.toStdString());
        // The grips follow the selection on the grip clock's next tick.
        auto gripsMatch = [&] {
            for (TMover *m : page()->Resizer1->Movers) {
                const bool named = m->Control && m->Control->objectName() == name;
                if (named && m->Grips.isEmpty())
                    return false;
                for (TSizer *grip : m->Grips)
                    if (grip->isVisible() != named)
                        return false;
            }
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(gripsMatch, 2000));
        // Typing into Caption reaches that object (or the page) alone.
        const QStringList targets{QString(), QStringLiteral("Label1"), QStringLiteral("Label2")};
        QStringList captions, comments;
        for (const QString &t : targets) {
            captions << captionOf(t);
            comments << commentOf(t);
        }
        clickCell(QStringLiteral("Caption"));
        if (HasFatalFailure())
            return;
        QTest::keyClick(window(), Qt::Key_End);
        type(QStringLiteral("Z"));
        for (int i = 0; i < targets.size(); ++i)
            EXPECT_EQ(captionOf(targets[i]).toStdString(),
                      (captions[i] + (targets[i] == name ? QStringLiteral("Z") : QString())).toStdString())
                << "caption of " << (targets[i].isEmpty() ? "the page" : targets[i].toStdString());
        if (name.isEmpty())
            return;
        // A "..." editor writes into the same object.
        const QString note = QStringLiteral("Edited note %1").arg(++notes);
        fakes.dialogs.script = [note](QWidget *dialog, const QString &) {
            auto *text = qobject_cast<TTextForm *>(dialog);
            if (!text)
                return 0;
            text->Memo1->setPlainText(note);
            text->Button1Click();
            return 1;
        };
        clickCell(QStringLiteral("CommentText"));
        if (HasFatalFailure())
            return;
        click(grid()->cellButton(), grid()->cellButton()->rect().center());
        for (int i = 1; i < targets.size(); ++i)
            EXPECT_EQ(commentOf(targets[i]).startsWith(note), targets[i] == name)
                << "comment of " << targets[i].toStdString();
        for (int i = 1; i < targets.size(); ++i) {
            if (targets[i] != name) {
                EXPECT_EQ(commentOf(targets[i]).toStdString(), comments[i].toStdString());
            }
        }
    }

    QString captionOf(const QString &name) const
    {
        if (name.isEmpty())
            return page()->pageCaption();
        auto *l = dynamic_cast<TLabel *>(object(name.toLatin1().constData()));
        return l ? l->Caption() : QString();
    }
    QString commentOf(const QString &name) const
    {
        const PageObject *po = asPageObject(object(name.toLatin1().constData()));
        return po ? po->common.CommentText : QString();
    }

    int notes = 0;
    QString boxText;
};

// One refused edit and the click that refuses it.
struct RefusedEdit {
    const char *what;
    const char *editedObject; // null: the page's rows
    const char *row;
    const char *typed;
    const char *clicked;      // null: the empty page
    const char *box;          // the start of the box's text
};

TEST_F(BoxDuringClickUnderWindowManager, AfterTheBoxEveryViewNamesWhatTheClickChose)
{
    const RefusedEdit cases[] = {
        {"an object's width that is no number", "Label2", "Width", "1.5", "Label1", "\" 1.5\" is invalidation!"},
        {"a page's height that is no number", nullptr, "Height", "300-", "Label1", "\" 300-\" is invalidation!"},
        {"a page's width that is too large", nullptr, "Width", "99999", "Label2", "99999 pixels is too wide"},
        {"an object's width that is too large", "Label1", "Width", "99999", nullptr, "99999 pixels is too wide"},
    };
    for (const RefusedEdit &edit : cases) {
        SCOPED_TRACE(edit.what);
        if (edit.editedObject)
            clickFrame(edit.editedObject);
        else
            clickEmptyPage();
        ASSERT_EQ(gridNames().toStdString(), edit.editedObject ? edit.editedObject : "");
        QWidget *edited = edit.editedObject ? object(edit.editedObject) : static_cast<QWidget *>(page());
        const QSize before = edited->size();
        clickCell(QString::fromLatin1(edit.row));
        ASSERT_FALSE(HasFatalFailure());
        // The cell's text replaced by the typed one.
        QTest::keyClick(window(), Qt::Key_End);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(window(), Qt::Key_Backspace);
        type(QString::fromLatin1(edit.typed));
        answeringBox([&] {
            if (edit.clicked)
                clickFrame(edit.clicked);
            else
                clickEmptyPage();
        });
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(boxText.startsWith(QString::fromLatin1(edit.box))) << boxText.toStdString();
        // The refused value changed nothing.
        EXPECT_EQ(edited->size(), before);
        expectOneTarget(edit.clicked ? QString::fromLatin1(edit.clicked) : QString());
        if (HasFatalFailure())
            return;
    }
}

TEST_F(BoxDuringClickUnderWindowManager, AClickThatOpensTheObjectListTellsFirstAndChoosesNothing)
{
    clickFrame("Label2");
    clickCell(QStringLiteral("Width"));
    ASSERT_FALSE(HasFatalFailure());
    QTest::keyClick(window(), Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(window(), Qt::Key_Backspace);
    type(QStringLiteral("1.5"));
    answeringBox([this] { click(form->ComboBox1, form->ComboBox1->rect().center()); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(boxText.toStdString(), "\" 1.5\" is invalidation!");
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(object("Label2")->width(), 100);
    expectOneTarget(QStringLiteral("Label2"));
}

} // namespace
