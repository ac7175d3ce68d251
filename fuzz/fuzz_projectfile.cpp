// links: menuloom_storage
// The project file and page object file parsers on hostile input. Each input
// is read as an inflated "autorun.bin" (by the designer's and the player's
// rules), as a compressed one, and as an inflated page object file. Nothing
// may crash; whatever parses must write and parse again to the same data.
#include "storage/ComponentText.h"
#include "storage/ProjectFile.h"
#include "storage/PropertyTable.h"
#include "storage/TextBytes.h"

#include <QObject>

#include <cstdint>
#include <cstdlib>

namespace {

class FuzzBox : public QObject {
public:
    int left = 0;
    QString caption;
};

const PropertyTable &boxTable()
{
    static const PropertyTable t =
        PropertyTable()
            .integer("Left", [](const QObject *o) { return static_cast<const FuzzBox *>(o)->left; },
                     [](QObject *o, int v) { static_cast<FuzzBox *>(o)->left = v; })
            .string("Caption", [](const QObject *o) { return static_cast<const FuzzBox *>(o)->caption; },
                    [](QObject *o, const QString &v) { static_cast<FuzzBox *>(o)->caption = v; });
    return t;
}

const ClassInfo &boxClass()
{
    static const ClassInfo info{.name = "TFuzzBox",
                                .table = &boxTable(),
                                .create = []() -> QObject * { return new FuzzBox; },
                                .meta = &QObject::staticMetaObject};
    return info;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void projectRoundTrip(QByteArrayView input, const ReaderPolicy &policy)
{
    ParsedProject first;
    ProjectError error;
    if (!parseProjectText(input, policy, &first, &error)) {
        check(!error.file.isEmpty() && !error.reason.isEmpty());
        return;
    }
    std::vector<PageBlockValues> values;
    for (const ParsedPage &p : first.pages)
        values.push_back(p.values);
    QByteArray text;
    if (first.hasHeader) {
        text = projectFileText(writeComponentText(first.header), values);
    } else {
        for (const PageBlockValues &v : values)
            text += joinLines(QList<QByteArray>{"\xAA\x55"} + pageKeyLines(v) + QList<QByteArray>{"\x55\xAA"});
    }
    ParsedProject second;
    check(parseProjectText(text, policy, &second, &error));
    check(second.hasHeader == first.hasHeader);
    check(second.pages.size() == first.pages.size());
    for (size_t i = 0; i < first.pages.size(); ++i)
        check(pageKeyLines(second.pages[i].values) == pageKeyLines(first.pages[i].values));
}

// Properties whose names begin "On" that shared a line with another
// property survived the line-based removal of event lines; written on a
// line of their own they would not, so they are taken out before comparing.
void dropEventProperties(std::vector<TextProperty> &properties);
void dropEventProperties(TextValue &value)
{
    for (TextItem &item : value.collection)
        dropEventProperties(item.properties);
}
void dropEventProperties(std::vector<TextProperty> &properties)
{
    std::erase_if(properties, [](const TextProperty &p) { return p.name.startsWith("On"); });
    for (TextProperty &p : properties)
        dropEventProperties(p.value);
}
void dropEventProperties(TextObject &tree)
{
    dropEventProperties(tree.properties);
    for (TextObject &child : tree.children)
        dropEventProperties(child);
}

void objectFileRoundTrip(QByteArrayView input)
{
    std::vector<ObjectBlock> first;
    ProjectError error;
    if (!parseObjectFile(input, QStringLiteral("MainPage"), &first, &error)) {
        check(error.file == QStringLiteral("MainPage") && error.line > 0);
        return;
    }
    QList<QByteArray> texts;
    for (ObjectBlock &b : first) {
        check(!b.lines.isEmpty() && b.lines.first().startsWith("object") && b.lines.last().startsWith("end"));
        dropEventProperties(b.tree);
        texts << (b.kind == BlockKind::Component ? writeComponentText(b.tree) : joinLines(b.lines));
    }
    std::vector<ObjectBlock> second;
    check(parseObjectFile(objectFileText(texts), QStringLiteral("MainPage"), &second, &error));
    check(second.size() == first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        check(second[i].kind == first[i].kind);
        // Component text is written again in its own form, so only the
        // hand-made and skipped blocks keep their first line as it was.
        if (first[i].kind == BlockKind::Component)
            check(writeComponentText(second[i].tree) == texts[qsizetype(i)]);
        else
            check(second[i].className == first[i].className);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = (registerClass(boxClass()), true);
    (void)registered;
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));

    projectRoundTrip(input, ReaderPolicy::designerFolder());
    projectRoundTrip(input, ReaderPolicy::playerFolder());
    ParsedProject packed;
    ProjectError error;
    readProjectFile(input, ReaderPolicy::playerFolder(), &packed, &error);
    objectFileRoundTrip(input);
    return 0;
}
