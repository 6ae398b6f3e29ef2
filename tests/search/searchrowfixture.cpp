/*
 * Builds real search results for the delegate tests and paints single rows of them. search() loads
 * the school chart, sorts the records into one scripted answer per kind, stores that answer for
 * the text and only then lets the model search for it. render() paints one row into an image, and
 * the two fonts give tests something to compare the text with.
 */
#include "searchrowfixture.h"

#include "searchtreetext.h"

#include "search/contactssearchdelegate.h"
#include "search/contactssearchmodel.h"

#include "datasetloader.h"
#include "searchdatabaseprocess.h"

#include <QPainter>
#include <QStyleOptionViewItem>

using OrvEngine::OrvSearchInfoData;

namespace SearchRowFixture {

const QColor Unpainted(255, 0, 255);

namespace {

const char ChartJson[] = R"({
    "schoolChart": {"schools": [
        {"id": 2, "name": "North", "employees": [
            {"uid": 301, "name": "Dan"}, {"uid": 303, "name": "Eli"}]}]}
})";

} // namespace

void search(ContactsSearchModel &model, const QString &records, const QString &text, bool expanded)
{
    DataSetLoader::load(DataSetLoader::parse(ChartJson));
    SearchDataBaseProcess::ScriptedResults script;
    for (const OrvSearchInfoData &record : SearchTreeText::records(records)) {
        switch (record.getCurrentNodeType()) {
        case OrvSearchInfoData::FriendNode:
            script.friends << record;
            break;
        case OrvSearchInfoData::EmployeeNode:
            script.employees << record;
            break;
        case OrvSearchInfoData::AssistantNode:
            script.assistants << record;
            break;
        default:
            // Every kind without a case of its own ends up here, class records included.
            script.userInfo << record;
            break;
        }
    }
    // The script must be in place before model.search(), which asks for the same text.
    SearchDataBaseProcess::getInstance()->setScriptedResults(text, script);
    model.setFriendClickedExpandVisible(expanded);
    model.setCourseClickedExpandVisible(expanded);
    model.search(text);
    model.setEmployeeClickedExpandVisible(expanded);
}

QFont primaryFont()
{
    QFont font;
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    return font;
}

QFont secondaryFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

QImage render(const ContactsSearchDelegate &delegate, const QModelIndex &index, QStyle::State state,
              int width, int height)
{
    QStyleOptionViewItem option;
    option.state = state;
    // No rectangle is set yet when sizeHint() is asked, so only decorationSize carries the row's
    // width to it.
    option.decorationSize = QSize(width, 16);
    if (height < 0)
        height = delegate.sizeHint(option, index).height();
    option.rect = QRect(0, 0, width, height);
    // An image of height 0 would be null and could not be painted on, so an empty row still gets
    // one pixel row of the ground colour.
    QImage image(width, std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Unpainted);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

} // namespace SearchRowFixture
