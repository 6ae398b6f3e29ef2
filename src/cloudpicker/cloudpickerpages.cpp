/*
 * Gives the folder and file pickers one tab style and one way to load a page. A picker writes the
 * path, and if it has one the query, into properties of the view; loadPage later finds the view by
 * tab index and builds the address from them.
 */
#include "cloudpickerpages_p.h"

#include "coreengine.h"
#include "orvutilsurl.h"
#include "orvwebview.h"

#include <QTabWidget>
#include <QVariant>

namespace CloudPickerPages {

// The extern declarations in the header give these arrays external linkage; a const array would
// otherwise be private to this file.
const char CurrentUrlProperty[] = "currentUrl";
const char CustomQueryProperty[] = "customQuery";

namespace {

// A lone tab is drawn 0 pixels high, so a picker of one page has no tab bar.
const char PickerStyle[]
        = "QTabWidget{background: #F2F2F2; border: none;}QTabWidget:pane{background: #FFFFFF; "
          "border: none;left:0px;}QTabWidget::tab-bar{alignment: left;subcontrol-position: left; "
          "top:0px;}QTabBar{background: #F2F2F2;}QTabWidget > QTabBar QToolButton{margin:0px; "
          "padding:0px;}QTabBar:tab{background: #F2F2F2;width: 108px; height: 31px; "
          "min-width:108px; min-height:31px;color: #7D7D7D; font-size: 12px; "
          "border: none;border-image:none;margin:0px; padding:0px;}QTabBar:tab:only-one{"
          "background: #F2F2F2;width: 108px; height: 0px; min-width:108px; min-height:0px;color: "
          "#7D7D7D; font-size: 12px; border: none;border-image:none;margin:0px; "
          "padding:0px;}QTabBar:tab:selected{background: #FFFFFF; color: #009265; margin:0px; "
          "padding:0px;}";

} // namespace

QString tabStyleSheet()
{
    return QLatin1String(PickerStyle);
}

void loadPage(QTabWidget *tabs, int index)
{
    auto *view = qobject_cast<OrvWebView *>(tabs->widget(index));
    // Ends here for index -1, for a tab that is no web view and for a page that already has an
    // address.
    if (!view || !view->url().isEmpty())
        return;
    // Folder pickers set no query; the missing property reads as an empty text and the path stays
    // as it is.
    const QString path = view->property(CurrentUrlProperty).toString()
            + view->property(CustomQueryProperty).toString();
    const QString address
            = OrvUtils::urlSplicing({ OrvEngine::CoreEngine::instance()->getWebBaseUrl(), path });
    view->load(QUrl(address), QString());
}

} // namespace CloudPickerPages
