// The recommended-documents window over the main window, and the map view in
// the main window, on an account with documents marked for both groups;
// saves the pictures to the folder given on the command line:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/side_windows_gallery <folder>
#include "DataInterface.h"
#include "GallerySupport.h"
#include "NavigationPane.h"
#include "TFmDocShow.h"
#include "TFmEarthMap.h"
#include "TFmOperatotMain.h"

#include <QPushButton>
#include <QUrl>

using namespace GallerySupport;

namespace {

void addDocument(IDataInterface &data, const QString &title, const QString &content, quint8 isPutup)
{
    TKnowledge document;
    data.InitKnowledge(document);
    document.Title = title;
    document.Content = content;
    document.IsPutup = isPutup;
    QString error;
    if (data.SaveKnowledge(document, error))
        data.SetKnowledgeIsPutup(document.KnowledgeID, isPutup, error);
}

} // namespace

int main(int argc, char **argv)
{
    Gallery gallery(argc, argv);
    IDataInterface *data = gallery.openMainWindowAccount();
    if (!data)
        return 1;

    // Only the gallery's own documents take part.
    TDynKnowledge existing;
    data->GetKnowledges(existing, QString());
    QString error;
    for (const TKnowledge &document : std::as_const(existing))
        data->SetKnowledgeIsPutup(document.KnowledgeID, 0, error);
    addDocument(*data, QStringLiteral("高效人士的七个习惯：以终为始，要事第一"), QStringLiteral("正文"), 2);
    addDocument(*data, QStringLiteral("如何把一天的时间用在最重要的事情上"), QStringLiteral("正文"), 2);
    addDocument(*data, QStringLiteral("名人名言"),
                QStringLiteral("盛年不重来，一日难再晨。及时当勉励，岁月不待人。\n——陶渊明\n\n"
                               "合抱之木，生于毫末；九层之台，起于累土；千里之行，始于足下。\n——老子"),
                1);

    // No browser here: the map page is only written; the second opening
    // finds no browser.
    QUrl mapPage;
    int openings = 0;
    TFmEarthMap::setPageOpener([&mapPage, &openings](const QUrl &page, const TFmEarthMap::OpenDone &done) {
        mapPage = page;
        done(++openings == 1 ? QString() : QStringLiteral("没有找到可以打开网页的浏览器"));
    });

    TFmOperatotMain window(data);
    window.resize(1500, 850);
    window.show();
    window.AfterCreate();
    settle();
    TFmDocShow *docs = DocShowWindow();
    if (!docs)
        return 1;
    settle();
    gallery.snapScreen(window.frameGeometry(), QStringLiteral("recommended_docs_over_main"));
    gallery.snap(docs, QStringLiteral("recommended_docs"));
    docs->hide();

    window.navigation()->setActiveGroup(QStringLiteral("nbpEarth"));
    settle();
    if (auto *map = qobject_cast<TFmEarthMap *>(window.activeView()))
        map->tmrRefreshTimer();
    settle();
    gallery.save(window.grab(), QStringLiteral("earth_map_view"));
    if (auto *map = qobject_cast<TFmEarthMap *>(window.activeView()))
        map->btnOpen()->click();
    settle();
    gallery.save(window.grab(), QStringLiteral("earth_map_no_browser"));
    qInfo("map page: %s", qPrintable(mapPage.toLocalFile()));
    return 0;
}
