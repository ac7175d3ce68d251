// Writes pictures of the inspector pane filled for a label and for a link
// label into the build folder's "gallery", for a reviewer to look at.
#include "ObjectRowsTestSupport.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>

namespace {

QString galleryFolder()
{
    const QString folder = QStringLiteral(MENULOOM_BIN_DIR "/../gallery");
    QDir().mkpath(folder);
    return folder;
}

TEST_F(ObjectRowsTest, PaneOfALabelAndALinkLabelIsWrittenToTheGallery)
{
    showWindow();
    const struct {
        int kind;
        const char *file;
    } shots[] = {{okLabel, "inspector-label.png"}, {okALinkLabel, "inspector-link-label.png"}};
    for (const auto &shot : shots) {
        makeSelected(shot.kind);
        QTableWidget *table = grid()->table();
        const int height = table->horizontalHeader()->height() + table->verticalHeader()->length() + 4;
        grid()->setFixedSize(320, height);
        window.adjustSize();
        QApplication::processEvents();
        const QImage image = grid()->grab().toImage();
        ASSERT_FALSE(image.isNull());
        const QString file = galleryFolder() + QLatin1Char('/') + QString::fromLatin1(shot.file);
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }
}

} // namespace
