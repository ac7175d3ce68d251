// links: menuloom_storage
// Component text parser and binder on hostile input: parsing must never
// crash, whatever parses must write and parse again to the same bytes, and
// an object read from it must write a text that reads again.
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Serves both as the single object under "Sub" and as the element type of "Items".
class FuzzItem : public QObject {
public:
    QString caption;
    int width = 0;
};

// One member for each kind of property that boxTable can bind, so that the fuzzer reaches every
// one of those readers and writers.
class FuzzBox : public QObject {
public:
    int left = 0;
    // Has to agree with withDefault(true) in boxTable, so that a new box starts at the default the
    // table states.
    bool visible = true;
    int align = 0;
    int style = 0;
    TColor color = 0;
    QString caption;
    QString title;
    QStringList lines;
    TFontValue font;
    QByteArray picture;
    FuzzItem sub;
    // Held by pointer, so an item keeps its address when the vector grows.
    std::vector<std::unique_ptr<FuzzItem>> items;
};

// The property tables pass plain QObject pointers. These casts are unchecked, so boxTable may only
// be used with a FuzzBox and itemTable only with a FuzzItem.
FuzzBox *box(QObject *o) { return static_cast<FuzzBox *>(o); }
const FuzzBox *box(const QObject *o) { return static_cast<const FuzzBox *>(o); }
FuzzItem *item(QObject *o) { return static_cast<FuzzItem *>(o); }
const FuzzItem *item(const QObject *o) { return static_cast<const FuzzItem *>(o); }

const PropertyTable &itemTable()
{
    // Built at the first call, which boxTable makes while it builds itself, so the order of static
    // initialisation does not matter.
    static const PropertyTable t =
        PropertyTable()
            .string("Caption", [](const QObject *o) { return item(o)->caption; },
                    [](QObject *o, const QString &v) { item(o)->caption = v; })
            .integer("Width", [](const QObject *o) { return item(o)->width; }, [](QObject *o, int v) { item(o)->width = v; });
    return t;
}

const PropertyTable &boxTable()
{
    static const PropertyTable t =
        PropertyTable()
            .integer("Left", [](const QObject *o) { return box(o)->left; }, [](QObject *o, int v) { box(o)->left = v; })
            .boolean("Visible", [](const QObject *o) { return box(o)->visible; },
                     [](QObject *o, bool v) { box(o)->visible = v; })
            .withDefault(true)
            .enumeration("Align", {"alLeft", "alRight"}, [](const QObject *o) { return box(o)->align; },
                         [](QObject *o, int v) { box(o)->align = v; })
            .set("Style", {"s0", "s1", "s2"}, [](const QObject *o) { return box(o)->style; },
                 [](QObject *o, int v) { box(o)->style = v; })
            .color("Color", [](const QObject *o) { return box(o)->color; }, [](QObject *o, int v) { box(o)->color = v; })
            .string("Caption", [](const QObject *o) { return box(o)->caption; },
                    [](QObject *o, const QString &v) { box(o)->caption = v; })
            .wideString("Title", [](const QObject *o) { return box(o)->title; },
                        [](QObject *o, const QString &v) { box(o)->title = v; })
            .stringList("Lines", [](const QObject *o) { return box(o)->lines; },
                        [](QObject *o, const QStringList &v) { box(o)->lines = v; })
            .font("Font", [](const QObject *o) { return box(o)->font; },
                  [](QObject *o, const TFontValue &v) { box(o)->font = v; })
            .picture("Picture", [](const QObject *o) { return box(o)->picture; },
                     [](QObject *o, const QByteArray &v) { box(o)->picture = v; })
            .sub("Sub", itemTable(), [](const QObject *o) -> QObject * { return &const_cast<FuzzBox *>(box(o))->sub; })
            .collection("Items", itemTable(),
                        {[](const QObject *o) { return int(box(o)->items.size()); },
                         [](const QObject *o, int i) -> QObject * { return box(o)->items[size_t(i)].get(); },
                         [](QObject *o) { box(o)->items.clear(); },
                         [](QObject *o) -> QObject * {
                             // The box owns the new item; the caller gets a plain pointer to fill
                             // in and must not delete it.
                             box(o)->items.push_back(std::make_unique<FuzzItem>());
                             return box(o)->items.back().get();
                         }});
    return t;
}

const ClassInfo &boxClass()
{
    // The classes here have no Q_OBJECT, so the meta object is that of QObject itself. The object
    // made by create belongs to whoever asked for it.
    static const ClassInfo info{.name = "TFuzzBox",
                                .table = &boxTable(),
                                .create = []() -> QObject * { return new FuzzBox; },
                                .meta = &QObject::staticMetaObject};
    return info;
}

// Aborts instead of using assert, which a build with NDEBUG would drop; the fuzzer records the
// abort as a crash.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The static runs the registration once per process, on the first input, before any tree is
    // turned into an object.
    static const bool registered = (registerClass(boxClass()), true);
    (void)registered;
    // A view on the fuzzer's buffer, with no copy and no terminating zero, so the parser must keep
    // to the given size.
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));

    TextObject tree;
    TextError error;
    // Rejected input is a normal outcome; only text that parses is held to the checks below.
    if (!parseComponentText(input, &tree, &error))
        return 0;
    // The comparison is between two written texts, not with the input, which may be laid out
    // differently and still mean the same.
    const QByteArray written = writeComponentText(tree);
    TextObject again;
    check(parseComponentText(written, &again, &error));
    check(writeComponentText(again) == written);

    // A tree can parse and still not become an object, which is no failure either.
    std::unique_ptr<QObject> object(treeToComponent(tree, nullptr, &error));
    if (!object)
        return 0;
    // From here on the text is the program's own, so failing to read it, or getting other bytes
    // from the second object, is an error.
    const QByteArray text = ComponentToText(object.get());
    std::unique_ptr<QObject> reread(TextToComponent(text, nullptr, &error));
    check(reread != nullptr);
    check(ComponentToText(reread.get()) == text);
    return 0;
}
