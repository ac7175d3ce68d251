// The windowed page objects as stored text: new objects against golden
// texts, write-read-write of every kind with changed values, and what the
// readers make of texts written by the class library's own rules.
#include "GoldenText.h"
#include "ControlsTestSupport.h"

#include "storage/ComponentText.h"
#include "storage/ProjectModel.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using golden::fixture;

// What the project readers do with an object read from text.
QWidget *readOnto(const QByteArray &text, QWidget *page)
{
    // A null second argument makes the reader create the object instead of filling an existing
    // one. On failure, error supplies the line and message for the report. The result is null too
    // when the object read is not a widget, so callers assert on it.
    TextError error;
    auto *object = qobject_cast<QWidget *>(TextToComponent(text, nullptr, &error));
    EXPECT_NE(object, nullptr) << error.line << ": " << error.message.toStdString();
    if (object) {
        // The page owns the object from here on. setParent hides a widget, so it has to be made
        // visible after this call, not before.
        object->setParent(page);
        object->setVisible(true);
    }
    return object;
}

// Each test gets its own two pages. Originals go on page and copies on otherPage, so a copy can
// carry the same name and tab order as its original without the two meeting.
class ControlsTextTest : public ::testing::Test {
protected:
    void SetUp() override { registerObjectClasses(); }
    QWidget page;
    QWidget otherPage;
};

TEST_F(ControlsTextTest, NewButtonAndEditMatchTheirGoldenTexts)
{
    const struct {
        // An index into controlKinds(), not an object code: 0 is the button and 1 is the edit.
        size_t kind;
        const char *golden;
    } cases[] = {{0, "new-button.txt"}, {1, "new-edit.txt"}};
    for (const auto &c : cases) {
        // A new page for each case makes the object the first of its kind there, which the
        // expected name, such as Button1, and the golden text rely on.
        QWidget emptyPage;
        const ControlKind &kind = controlKinds()[c.kind];
        QWidget *object = create(kind.code, &emptyPage, QPoint(13, 27));
        ASSERT_EQ(object->objectName(), QLatin1String(kind.name));
        const QByteArray golden = fixture(c.golden);
        // An empty golden text stops the test with the file's name, rather than showing a
        // difference against nothing.
        ASSERT_FALSE(golden.isEmpty()) << c.golden;
        EXPECT_EQ(ComponentToText(object).toStdString(), golden.toStdString()) << c.golden;
    }
}

TEST_F(ControlsTextTest, EveryNewControlRoundTripsByteForByte)
{
    for (const ControlKind &kind : controlKinds()) {
        // The controls gather on one page, so later kinds are written with other objects already
        // beside them, and not only as the first on an empty page.
        QWidget *object = create(kind.code, &page);
        const QByteArray text = ComponentToText(object);
        ASSERT_FALSE(text.isEmpty()) << kind.name;
        QWidget *back = readOnto(text, &otherPage);
        ASSERT_NE(back, nullptr) << kind.name;
        // Compares the exact class: an object read back as a base class would fail here even if
        // its values matched.
        EXPECT_EQ(back->metaObject(), object->metaObject()) << kind.name;
        EXPECT_EQ(back->objectName(), object->objectName()) << kind.name;
        // Writing the copy must give the same bytes as the first text, so a value lost or altered
        // in reading shows up without being named here.
        EXPECT_EQ(ComponentToText(back).toStdString(), text.toStdString()) << kind.name;
    }
}

// Values away from every default, set through the controls' setters; the
// copy read back must show them, and write the same text again.
struct ChangedCase {
    // Index into controlKinds(). It must match the class that change and check cast to, because
    // those are static casts.
    size_t kind;
    std::function<void(QWidget *)> change;
    std::function<void(QWidget *)> check;
};

TEST_F(ControlsTextTest, ChangedValuesRoundTripAndTakeEffect)
{
    const ChangedCase cases[] = {
        {0,
         [](QWidget *w) {
             auto *b = static_cast<TMyButton *>(w);
             TFontValue f;
             f.Name = QStringLiteral("Arial");
             f.setSize(16);
             f.Style = fsBold | fsUnderline;
             b->SetFont(f);
             // The font turns red only after SetFont has been called, so the two fonts differ in
             // colour, and a reader that mixed up Font and FontIn would fail.
             f.Color = Colors::clRed;
             b->SetFontIn(f);
             b->SetButtomType(QStringLiteral("Submit"));
             b->SetCaption(QStringLiteral("&Go"));
             // Text values are written between apostrophes, so the one inside this value must be
             // escaped by the writer and restored by the reader.
             b->common.CommentText = QStringLiteral("It's here");
         },
         [](QWidget *w) {
             auto *b = static_cast<TMyButton *>(w);
             // Size 16 at 96 dots an inch is 16 * 96 / 72 = 21.33, kept as the negative height
             // -21.
             EXPECT_EQ(b->Font().Height, -21);
             EXPECT_TRUE(b->font().bold());
             EXPECT_EQ(b->FontIn().Color, Colors::clRed);
             EXPECT_EQ(b->ButtomType(), QStringLiteral("Submit"));
             EXPECT_EQ(b->common.CommentText, QStringLiteral("It's here"));
         }},
        {1,
         [](QWidget *w) {
             auto *e = static_cast<TMyEdit *>(w);
             // The text is 17 characters long against a limit of 3, and must come back whole. The
             // limit may stop typing but must not cut a text being read.
             e->SetMaxLength(3);
             e->SetText(QStringLiteral("longer than three"));
             e->SetCharCase(TEditCharCase::ecUpperCase);
             e->SetPasswordChar(QLatin1Char('*'));
             e->SetBorderStyle(TBorderStyle::bsNone);
             e->setReadOnly(true);
             e->SetColor(Colors::clYellow);
             e->RetryTime = 3;
             e->AccurateText.clear();
         },
         [](QWidget *w) {
             auto *e = static_cast<TMyEdit *>(w);
             EXPECT_EQ(e->Text(), QStringLiteral("LONGER THAN THREE"));
             EXPECT_EQ(e->MaxLength(), 3);
             EXPECT_EQ(e->echoMode(), QLineEdit::Password);
             EXPECT_FALSE(e->hasFrame());
             EXPECT_TRUE(e->isReadOnly());
             // Base is the palette role a line edit fills its background with, so this shows that
             // the colour took effect and was not merely stored.
             EXPECT_EQ(e->palette().color(QPalette::Base), QColor(255, 255, 0));
             EXPECT_EQ(e->RetryTime, 3);
             // A cleared expected text stays cleared.
             EXPECT_TRUE(e->AccurateText.isEmpty());
         }},
        {2,
         [](QWidget *w) {
             auto *m = static_cast<TMyMemo *>(w);
             // The empty line in the middle must survive as a line of its own.
             m->SetLines({QStringLiteral("one"), QString(), QStringLiteral("three")});
             m->common.TextBack = m->LinesText();
             m->SetAlignment(TAlignment::taCenter);
             m->SetScrollBars(TScrollStyle::ssBoth);
             m->SetWordWrap(false);
             m->SetParentColorAndApply(true);
         },
         [](QWidget *w) {
             auto *m = static_cast<TMyMemo *>(w);
             EXPECT_EQ(m->Lines(), (QStringList{QStringLiteral("one"), QString(), QStringLiteral("three")}));
             // LinesText ends each line with CR LF, including the last, so the empty middle line
             // appears as two line ends in a row.
             EXPECT_EQ(m->common.TextBack, QStringLiteral("one\r\n\r\nthree\r\n"));
             EXPECT_EQ(m->Alignment(), TAlignment::taCenter);
             EXPECT_EQ(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
             EXPECT_EQ(m->lineWrapMode(), QTextEdit::NoWrap);
             EXPECT_TRUE(m->ParentColor());
         }},
        {3,
         [](QWidget *w) {
             auto *c = static_cast<TMyCheckBox *>(w);
             c->SetAllowGrayed(true);
             c->SetState(TCheckBoxState::cbGrayed);
             c->SetAlignment(TAlignment::taLeftJustify);
             c->SetColor(Colors::clAqua);
             c->NeedCheck = false;
             c->ErrorCaption = QStringLiteral("Tick it");
         },
         [](QWidget *w) {
             auto *c = static_cast<TMyCheckBox *>(w);
             EXPECT_EQ(c->checkState(), Qt::PartiallyChecked);
             EXPECT_TRUE(c->AllowGrayed());
             // The left-justified caption is achieved by reversing the layout direction, which
             // moves the box to the right.
             EXPECT_EQ(c->layoutDirection(), Qt::RightToLeft);
             // A check box does not fill its own background by default, so a colour other than the
             // default has an effect only with this switched on.
             EXPECT_TRUE(c->autoFillBackground());
             EXPECT_FALSE(c->NeedCheck);
             EXPECT_EQ(c->ErrorCaption, QStringLiteral("Tick it"));
         }},
        {4,
         [](QWidget *w) {
             auto *r = static_cast<TMyRadioButton *>(w);
             r->SetChecked(true);
             r->SetAlignment(TAlignment::taLeftJustify);
             // Setting TOrder also sets TabOrder, which is what the check reads from the copy.
             r->SetTOrder(7);
         },
         [](QWidget *w) {
             auto *r = static_cast<TMyRadioButton *>(w);
             EXPECT_TRUE(r->isChecked());
             EXPECT_EQ(r->Alignment(), TAlignment::taLeftJustify);
             EXPECT_EQ(r->TabOrder(), 7);
         }},
        {5,
         [](QWidget *w) {
             auto *r = static_cast<TMyRichTextBox *>(w);
             r->SetDataString(QStringLiteral("{\\rtf1\\ansi {\\b Bold} plain\\par second\\par}"));
             r->SetBorderStyle(TBorderStyle::bsNone);
             r->common.GraphicCommentViewer = QStringLiteral("Image1");
         },
         [](QWidget *w) {
             auto *r = static_cast<TMyRichTextBox *>(w);
             // The bold group ends at its brace and leaves no trace in the plain lines. The last
             // \par closes "second" and adds no third line.
             EXPECT_EQ(r->Lines(), (QStringList{QStringLiteral("Bold plain"), QStringLiteral("second")}));
             EXPECT_EQ(r->BorderStyle(), TBorderStyle::bsNone);
             EXPECT_EQ(r->common.GraphicCommentViewer, QStringLiteral("Image1"));
         }},
    };
    for (const ChangedCase &c : cases) {
        const ControlKind &kind = controlKinds()[c.kind];
        QWidget *object = create(kind.code, &page);
        c.change(object);
        const QByteArray text = ComponentToText(object);
        QWidget *back = readOnto(text, &otherPage);
        ASSERT_NE(back, nullptr) << kind.name;
        // The copy is checked before it is written again, so a wrong value is reported by its own
        // expectation as well as by the text comparison.
        c.check(back);
        EXPECT_EQ(ComponentToText(back).toStdString(), text.toStdString()) << kind.name;
    }
}

TEST_F(ControlsTextTest, ConstructorsGiveTheTableDefaults)
{
    // Built directly, without the factory, so these are the constructors' own values. The reader
    // starts from them and keeps them where a text leaves a property out, so changing one changes
    // what stored texts mean.
    TMyButton button;
    EXPECT_EQ(button.geometry(), QRect(0, 0, 100, 25));
    EXPECT_EQ(button.ButtomType(), QStringLiteral("Normal"));
    EXPECT_FALSE(button.common.DSound);
    EXPECT_FALSE(button.common.DDesign);
    EXPECT_EQ(button.layer(), ObjectLayer::Windowed);

    TMyEdit edit;
    EXPECT_TRUE(edit.AccurateText.isEmpty());
    EXPECT_EQ(edit.RetryTime, 0);
    EXPECT_EQ(edit.ErrorCaption, QStringLiteral("Invalid text, please retry.."));
    EXPECT_EQ(edit.ErrorInformation, QStringLiteral("Invalid"));
    EXPECT_EQ(edit.FailedCaption, QStringLiteral("Invalid text, exit."));
    EXPECT_EQ(edit.FailedInformation, QStringLiteral("Invalid"));

    TMyCheckBox box;
    EXPECT_TRUE(box.NeedCheck);
    EXPECT_EQ(box.ErrorCaption, QStringLiteral("Please select the check box."));
    EXPECT_EQ(box.ErrorInformation, QStringLiteral("Invalid"));
    TMyRadioButton radio;
    EXPECT_TRUE(radio.NeedCheck);
    EXPECT_EQ(radio.ErrorCaption, QStringLiteral("Please select the radio button."));

    // Memo and rich text are read-only, and not shown before a page is.
    TMyMemo memo;
    TMyRichTextBox rich;
    // The list type is spelled out because the two addresses have different types, and the element
    // type could not be deduced from them.
    for (TCustomMemo *m : std::initializer_list<TCustomMemo *>{&memo, &rich}) {
        EXPECT_TRUE(m->isReadOnly());
        EXPECT_TRUE(m->isHidden());
        EXPECT_TRUE(m->Lines().isEmpty());
    }
    EXPECT_TRUE(memo.common.TextBack.isEmpty());
}

TEST_F(ControlsTextTest, NewMemoAndRichTextAreShownOnTheirPage)
{
    QWidget *memo = create(okMemo, &page);
    QWidget *rich = create(okRichText, &page);
    for (QWidget *w : {memo, rich}) {
        EXPECT_EQ(w->parentWidget(), &page);
        // isVisibleTo asks whether the object would show once the page does. isVisible would be
        // false here, as the page itself is not shown.
        EXPECT_TRUE(w->isVisibleTo(&page));
    }
    // The factory fills TextBack for a new memo, whereas the bare constructor leaves it empty, as
    // the test above checks.
    EXPECT_EQ(static_cast<TMyMemo *>(memo)->common.TextBack, QStringLiteral("New Memo\r\n"));
    EXPECT_TRUE(static_cast<TMyRichTextBox *>(rich)->DataString().isEmpty());
}

TEST_F(ControlsTextTest, NewEditExpectsTheDesignerSettingsText)
{
    // The settings are shared by the whole program. They are put back right after the edit is
    // made, before any check, so that other tests creating edits see the original value.
    const QString saved = appState().DesignerSettings.AccurateText;
    appState().DesignerSettings.AccurateText = QStringLiteral("open sesame");
    auto *edit = create<TMyEdit>(okEdit, &page);
    appState().DesignerSettings.AccurateText = saved;
    // The setting was restored before this line, so the edit must have taken its expected text on
    // creation. The text it shows is separate and stays "New Edit".
    EXPECT_EQ(edit->AccurateText, QStringLiteral("open sesame"));
    EXPECT_EQ(edit->Text(), QStringLiteral("New Edit"));
}

TEST_F(ControlsTextTest, TextMayNameTheBaseClasses)
{
    const QByteArray text = "object E: TEdit\r\n"
                            "  Left = 1\r\n"
                            "  CharCase = ecLowerCase\r\n"
                            "  MaxLength = 5\r\n"
                            "  PasswordChar = '#'\r\n"
                            "  Text = 'ABC'\r\n"
                            "end\r\n";
    std::unique_ptr<QObject> object(TextToComponent(text));
    ASSERT_NE(object, nullptr);
    auto *edit = qobject_cast<TEdit *>(object.get());
    ASSERT_NE(edit, nullptr);
    // The name TEdit must give exactly the base class and not TMyEdit, which the cast above would
    // also accept.
    EXPECT_EQ(edit->metaObject(), &TEdit::staticMetaObject);
    // CharCase applies to text that is read as well as typed: 'ABC' is stored as 'abc', and the
    // converted form is what gets written.
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->PasswordChar(), QLatin1Char('#'));
    const QByteArray written = ComponentToText(edit);
    // Searching for both lines as one string also fixes their order, with Text straight after
    // PasswordChar.
    EXPECT_NE(written.indexOf("  PasswordChar = '#'\r\n  Text = 'abc'\r\n"), -1) << written.constData();
}

TEST_F(ControlsTextTest, CheckBoxReadsCheckedAndStoresItsState)
{
    const QByteArray text = "object C: TMCheckBox\r\n"
                            "  Checked = True\r\n"
                            "end\r\n";
    std::unique_ptr<QObject> object(TextToComponent(text));
    // qobject_cast accepts null, so the assertion below covers both a failed read and a wrong
    // class.
    auto *box = qobject_cast<TMyCheckBox *>(object.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->State(), TCheckBoxState::cbChecked);
    const QByteArray written = ComponentToText(box);
    EXPECT_NE(written.indexOf("  State = cbChecked\r\n"), -1) << written.constData();
    // Checked can be read but is not written, because State already carries it. The search
    // includes the equals sign so that it does not match the value cbChecked.
    EXPECT_EQ(written.indexOf("Checked ="), -1);
}

TEST_F(ControlsTextTest, RichTextDataStringWinsOverItsLines)
{
    // The lines come first in the text and the RTF after them. The RTF must replace 'plain'
    // instead of adding to it, which leaves a single line, and DataString must come back
    // unchanged.
    const QByteArray text = "object R: TMRichTextBox\r\n"
                            "  Lines.Strings = (\r\n"
                            "    'plain')\r\n"
                            "  DataString = '{\\rtf1 from rtf\\par}'\r\n"
                            "end\r\n";
    std::unique_ptr<QObject> object(TextToComponent(text));
    auto *rich = qobject_cast<TMyRichTextBox *>(object.get());
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->Lines(), QStringList{QStringLiteral("from rtf")});
    EXPECT_EQ(rich->DataString(), QStringLiteral("{\\rtf1 from rtf\\par}"));
}

} // namespace
