#include "ConsoleTestSupport.h"

#include "ButtonEdit.h"
#include "IniFile.h"
#include "LastCondition.h"
#include "NavigationPane.h"
#include "RecordingViewHost.h"
#include "ScriptedMessageService.h"
#include "TFmDocShow.h"
#include "TFmEarthMap.h"
#include "TFmOperatotMain.h"
#include "wqjTools.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace {

// Knowledge documents by their IsPutup mark; each pick takes the next one of
// its mark in turn, so that a test knows what a random pick gives.
class PutupData : public FakeDataInterface
{
public:
    QHash<int, TDynKnowledge> documents;
    QHash<int, int> next;
    int picks = 0;

    bool GetRandomKnowledge(TKnowledge &document, quint8 isPutup) override
    {
        ++picks;
        const TDynKnowledge list = documents.value(isPutup);
        if (list.isEmpty())
            return false;
        int &at = next[isPutup];
        document = list.at(at++ % list.size());
        return true;
    }
};

TKnowledge document(const QString &id, const QString &title, const QString &content = QString())
{
    TKnowledge k;
    k.KnowledgeID = id;
    k.Title = title;
    k.Content = content;
    return k;
}

class DocShowTest : public ConsoleTest
{
protected:
    void TearDown() override
    {
        delete DocShowWindow();
        owner.reset();
        ConsoleTest::TearDown();
    }

    static void setIsAuto(const std::optional<QString> &text)
    {
        IniFile ini = lastConditionFile();
        if (text)
            ini.writeString(QStringLiteral("SupporDoc"), QStringLiteral("IsAuto"), *text);
        else
            ini.deleteKey(QStringLiteral("SupporDoc"), QStringLiteral("IsAuto"));
    }
    static QString isAutoText()
    {
        return lastConditionFile().readString(QStringLiteral("SupporDoc"), QStringLiteral("IsAuto"));
    }

    PutupData data;
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
};

} // namespace

// At start the window shows unless the stored choice is a Boolean false; a
// text that is no Boolean counts as true; by command it always shows. Its
// check box follows the setting either way.
TEST_F(DocShowTest, TheStartShowsTheWindowUnlessTheUserSaidNo)
{
    data.documents[2] = {document(QStringLiteral("k1"), QStringLiteral("成功的习惯"))};
    const struct
    {
        std::optional<QString> stored;
        bool atStart;
        bool shown;
        bool ticked;
    } cases[] = {
        {std::nullopt, true, true, true},      {std::nullopt, false, true, true},
        {QStringLiteral("-1"), true, true, true}, {QStringLiteral("True"), true, true, true},
        {QStringLiteral("0"), true, false, false}, {QStringLiteral("false"), true, false, false},
        {QStringLiteral("0"), false, true, false}, {QStringLiteral("是"), true, true, true},
        {QString(), true, true, true},
    };
    for (const auto &c : cases) {
        const std::string label = c.stored.value_or(QStringLiteral("<none>")).toStdString() + (c.atStart ? " start" : " command");
        delete DocShowWindow();
        setIsAuto(c.stored);
        data.picks = 0;
        ShowDocShow(data, owner.get(), c.atStart);
        TFmDocShow *window = DocShowWindow();
        ASSERT_NE(window, nullptr) << label;
        EXPECT_EQ(window->parentWidget(), owner.get()) << label;
        EXPECT_EQ(window->isVisible(), c.shown) << label;
        EXPECT_EQ(window->chkAuto()->isChecked(), c.ticked) << label;
        EXPECT_EQ(data.picks, c.shown ? 3 : 0) << label << ": nothing is read for a window that stays hidden";
        EXPECT_EQ(window->edtDoc1()->text(), c.shown ? QStringLiteral("成功的习惯") : QString()) << label;
    }
}

// The window shows only with something to show: an account without any
// recommended document keeps it away at the start, and the command says
// there is nothing instead of an empty window.
TEST_F(DocShowTest, WithoutRecommendedDocumentsTheWindowStaysAway)
{
    const struct
    {
        const char *label;
        bool success;
        bool quotation;
        bool atStart;
        bool shown;
        QStringList boxes;
    } cases[] = {
        {"none, start", false, false, true, false, {}},
        {"none, command", false, false, false, false, {QStringLiteral("知识库中还没有推荐资料")}},
        {"titles only, start", true, false, true, true, {}},
        {"quotation only, start", false, true, true, true, {}},
        {"quotation only, command", false, true, false, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        delete DocShowWindow();
        ScriptedMessageService messages;
        data.documents.clear();
        if (c.success)
            data.documents[2] = {document(QStringLiteral("k1"), QStringLiteral("成功的习惯"))};
        if (c.quotation)
            data.documents[1] = {document(QStringLiteral("q1"), QStringLiteral("名言"), QStringLiteral("天道酬勤。"))};
        ShowDocShow(data, owner.get(), c.atStart);
        TFmDocShow *window = DocShowWindow();
        EXPECT_EQ(window && window->isVisible(), c.shown);
        EXPECT_EQ(messages.texts(), c.boxes);
    }
}

// Unticking "启动程序时显示" keeps the window away at the next start, and the
// setting is written as the Boolean's number; "关闭" hides the one window,
// which the next call shows again.
TEST_F(DocShowTest, TheCheckBoxDecidesTheNextStartAndClosingKeepsTheWindow)
{
    data.documents[1] = {document(QStringLiteral("q1"), QStringLiteral("名言"), QStringLiteral("少壮不努力，老大徒伤悲。"))};
    ShowDocShow(data, owner.get(), true);
    QPointer<TFmDocShow> window = DocShowWindow();
    ASSERT_TRUE(window && window->isVisible());
    window->chkAuto()->click();
    EXPECT_EQ(isAutoText(), QStringLiteral("0"));
    window->btnClose()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window) << "closing hides the window, it is not freed";
    EXPECT_FALSE(window->isVisible());

    ShowDocShow(data, owner.get(), true);
    EXPECT_EQ(DocShowWindow(), window.data());
    EXPECT_FALSE(window->isVisible());
    ShowDocShow(data, owner.get(), false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->chkAuto()->isChecked());

    window->chkAuto()->click();
    EXPECT_EQ(isAutoText(), QStringLiteral("-1"));
    window->hide();
    ShowDocShow(data, owner.get(), true);
    EXPECT_TRUE(window->isVisible());
}

// Two titles from the "成功资讯" documents, the quotation's text; a mark without
// documents leaves its boxes as they were, and a single document fills both boxes.
TEST_F(DocShowTest, NextSetFillsWhatWasFoundAndKeepsTheRest)
{
    TFmDocShow window(data, owner.get());
    EXPECT_TRUE(window.btnNext()->isDefault());
    window.edtDoc1()->setText(QStringLiteral("旧标题一"));
    window.edtDoc2()->setText(QStringLiteral("旧标题二"));
    window.mmoGonme()->setPlainText(QStringLiteral("旧名言"));
    window.btnNext()->click();
    EXPECT_EQ(data.picks, 3);
    EXPECT_EQ(window.edtDoc1()->text(), QStringLiteral("旧标题一"));
    EXPECT_EQ(window.edtDoc2()->text(), QStringLiteral("旧标题二"));
    EXPECT_EQ(window.mmoGonme()->toPlainText(), QStringLiteral("旧名言"));
    EXPECT_TRUE(window.documentId(0).isEmpty());
    EXPECT_TRUE(window.documentId(1).isEmpty());

    data.documents[2] = {document(QStringLiteral("k1"), QStringLiteral("时间就是生命"))};
    window.btnNext()->click();
    EXPECT_EQ(window.edtDoc1()->text(), QStringLiteral("时间就是生命"));
    EXPECT_EQ(window.edtDoc2()->text(), QStringLiteral("时间就是生命"));
    EXPECT_EQ(window.documentId(0), QStringLiteral("k1"));
    EXPECT_EQ(window.documentId(1), QStringLiteral("k1"));
    EXPECT_EQ(window.mmoGonme()->toPlainText(), QStringLiteral("旧名言"));

    data.documents[2] << document(QStringLiteral("k2"), QStringLiteral("要事第一"));
    data.documents[1] = {document(QStringLiteral("q1"), QStringLiteral("不显示的标题"), QStringLiteral("一寸光阴一寸金，\n寸金难买寸光阴。"))};
    data.next.clear();
    window.btnNext()->click();
    EXPECT_EQ(window.edtDoc1()->text(), QStringLiteral("时间就是生命"));
    EXPECT_EQ(window.edtDoc2()->text(), QStringLiteral("要事第一"));
    EXPECT_EQ(window.documentId(0), QStringLiteral("k1"));
    EXPECT_EQ(window.documentId(1), QStringLiteral("k2"));
    EXPECT_EQ(window.mmoGonme()->toPlainText(), QStringLiteral("一寸光阴一寸金，\n寸金难买寸光阴。"));
}

// The ellipsis of a title opens the knowledge view at the document behind
// that title; without one it does nothing.
TEST_F(DocShowTest, TheEllipsisOpensTheKnowledgeViewAtItsDocument)
{
    RecordingViewHost host;
    TFmDocShow window(data, owner.get());
    Q_EMIT window.edtDoc1()->buttonClicked();
    EXPECT_TRUE(host.calls.isEmpty());

    data.documents[2] = {document(QStringLiteral("k1"), QStringLiteral("甲")), document(QStringLiteral("k2"), QStringLiteral("乙"))};
    window.LoadDocuments();
    window.edtDoc2()->buttonAction()->trigger();
    window.edtDoc1()->buttonAction()->trigger();
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("open knowledge k2"), QStringLiteral("open knowledge k1")}));
}

namespace {

class EarthMapTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        TFmEarthMap::setPageOpener([this](const QUrl &page, const TFmEarthMap::OpenDone &done) {
            opened << page;
            if (answers)
                done(failure);
            else
                pending = done;
        });
    }
    void TearDown() override
    {
        TFmEarthMap::setPageOpener(nullptr);
        ConsoleTest::TearDown();
    }

    QList<QUrl> opened;
    // The opener's answer: empty when a browser took the page.
    QString failure;
    bool answers = true;
    TFmEarthMap::OpenDone pending;
};

QString attribute(const QString &html, const QString &name)
{
    const QRegularExpression pattern(QStringLiteral("<iframe[^>]*\\s%1=\"([^\"]*)\"").arg(name));
    return pattern.match(html).captured(1);
}

} // namespace

// The page is XHTML 1.0 Transitional in UTF-8 whose one frame has the given
// size and holds the embedded map of China at zoom 4.
TEST_F(EarthMapTest, ThePageFramesTheEmbeddedMapAtTheGivenSize)
{
    for (const QSize size : {QSize(800, 600), QSize(1377, 91)}) {
        const QString html = TFmEarthMap::MapPageHtml(size);
        EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"")));
        EXPECT_TRUE(html.contains(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />")));
        EXPECT_TRUE(html.contains(QStringLiteral("<title>Earth</title>")));
        EXPECT_EQ(html.count(QStringLiteral("<iframe")), 1);
        EXPECT_EQ(attribute(html, QStringLiteral("width")), QString::number(size.width()));
        EXPECT_EQ(attribute(html, QStringLiteral("height")), QString::number(size.height()));
        EXPECT_EQ(attribute(html, QStringLiteral("frameborder")), QStringLiteral("0"));
        EXPECT_EQ(attribute(html, QStringLiteral("scrolling")), QStringLiteral("no"));
        EXPECT_EQ(attribute(html, QStringLiteral("marginheight")), QStringLiteral("0"));
        EXPECT_EQ(attribute(html, QStringLiteral("marginwidth")), QStringLiteral("0"));

        QString src = attribute(html, QStringLiteral("src"));
        EXPECT_FALSE(src.contains(QRegularExpression(QStringLiteral("&(?!amp;)")))) << "bare ampersand in the page";
        src.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QUrl address(src);
        EXPECT_EQ(address.scheme(), QStringLiteral("https"));
        const QUrlQuery query(address);
        const std::pair<const char *, const char *> values[] = {
            {"hl", "zh-CN"}, {"ll", "35.86166,104.195397"}, {"spn", "33.765457,56.162109"}, {"z", "4"}, {"output", "embed"}};
        for (const auto &[key, value] : values)
            EXPECT_EQ(query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded), QLatin1String(value)) << key;
    }
}

// Half a second after the view is made its page is written once, at the
// panel's size, to a new file in the temporary folder and handed to the
// browser; the button opens it again; the file goes with the view.
TEST_F(EarthMapTest, TheViewWritesItsPageOnceOpensItAndRemovesItWhenItGoes)
{
    RecordingViewHost host;
    QPointer<TFmEarthMap> view = TFmMDIChildBase::Create<TFmEarthMap>();
    EXPECT_EQ(view->windowTitle(), QStringLiteral("地图"));
    EXPECT_TRUE(view->tmrRefresh()->isActive());
    EXPECT_EQ(view->tmrRefresh()->interval(), 500);
    EXPECT_FALSE(view->btnOpen()->isEnabled());
    view->resize(900, 640);
    view->show();
    const QSize panel = view->pnl1()->size();

    view->tmrRefreshTimer();
    EXPECT_FALSE(view->tmrRefresh()->isActive());
    const QString page = view->page();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(QFileInfo(page).absolutePath() + QLatin1Char('/'), GetTempDirectory());
    EXPECT_TRUE(QFileInfo(page).fileName().startsWith(QLatin1Char('~')));
    EXPECT_TRUE(page.endsWith(QStringLiteral(".html")));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), TFmEarthMap::MapPageHtml(panel));
    file.close();
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(page)});
    EXPECT_TRUE(view->btnOpen()->isEnabled());

    view->resize(400, 300);
    view->BuildMapPage();
    EXPECT_EQ(view->page(), page) << "resizing does not build another page";
    EXPECT_EQ(opened.size(), 1);

    failure = QStringLiteral("没有找到可以打开网页的浏览器");
    view->btnOpen()->click();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(page));
    EXPECT_TRUE(view->lblInfo()->text().contains(QStringLiteral("默认浏览器")));

    delete view;
    EXPECT_FALSE(QFile::exists(page));
}

// The view says it is opening until the browser answers; without a browser
// it says so, with the reason and the map's address to copy, whether at the
// first opening or from "重新打开地图"; an answer to an earlier opening changes
// nothing.
TEST_F(EarthMapTest, NoBrowserIsSaidWithTheAddressToCopy)
{
    RecordingViewHost host;
    QPointer<TFmEarthMap> view = TFmMDIChildBase::Create<TFmEarthMap>();
    view->resize(900, 640);
    view->show();
    const QString address = TFmEarthMap::MapAddress().toString(QUrl::FullyEncoded);
    const QString opened = QStringLiteral("地图已在浏览器中打开");

    answers = false;
    view->tmrRefreshTimer();
    ASSERT_TRUE(pending);
    EXPECT_EQ(view->lblInfo()->text(), QStringLiteral("正在用浏览器打开地图……"));
    EXPECT_TRUE(view->edtAddress()->isHidden());
    const TFmEarthMap::OpenDone first = pending;

    struct Opening
    {
        const char *name;
        QString failure;
        bool saysOpened;
    } const openings[] = {
        {"no browser at the first opening", QStringLiteral("没有找到可以打开网页的浏览器"), false},
        {"a browser at the second", QString(), true},
        {"xdg-open missing at the third", QStringLiteral("无法启动 xdg-open"), false},
    };
    bool firstOpening = true;
    for (const Opening &opening : openings) {
        SCOPED_TRACE(opening.name);
        if (firstOpening) {
            first(opening.failure);
            firstOpening = false;
        } else {
            answers = true;
            failure = opening.failure;
            view->btnOpen()->click();
        }
        const QString text = view->lblInfo()->text();
        EXPECT_EQ(text.contains(opened), opening.saysOpened) << qPrintable(text);
        EXPECT_EQ(view->edtAddress()->isHidden(), opening.saysOpened);
        if (!opening.saysOpened) {
            EXPECT_TRUE(text.contains(opening.failure)) << qPrintable(text);
            EXPECT_TRUE(text.contains(QStringLiteral("复制"))) << qPrintable(text);
            EXPECT_EQ(view->edtAddress()->text(), address);
            EXPECT_TRUE(view->edtAddress()->isReadOnly());
            EXPECT_EQ(view->edtAddress()->selectedText(), address) << "ready to copy";
        }
    }

    // A late answer of the first opening leaves the last one's words.
    const QString last = view->lblInfo()->text();
    first(QString());
    EXPECT_EQ(view->lblInfo()->text(), last);
    delete view;
    first(QStringLiteral("没有找到可以打开网页的浏览器"));
}

// The 地图 group opens the map view in the main window, once.
TEST_F(EarthMapTest, TheMapGroupOpensTheMapView)
{
    FakeDataInterface data;
    TFmOperatotMain window(&data);
    ASSERT_TRUE(window.navigation()->setActiveGroup(QStringLiteral("nbpEarth")));
    TFmMDIChildBase *view = window.activeView();
    ASSERT_TRUE(qobject_cast<TFmEarthMap *>(view));
    EXPECT_EQ(view->parentWidget(), window.clientArea());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lumaro时间管理-地图"));
    window.OpenEarthMap();
    EXPECT_EQ(window.activeView(), view);
}
