#include "orvhttpresponseparser.h"

void OrvHttpResponseParser::parseRequstLurlTransToSurl(const ResponsePodPtr &reply,
                                                       const LurlTransToSurlCallback &callback)
{
    const Errors result = errors(reply);
    QString surl;
    if (result.isSuccess())
        surl = reply->data.value(QStringLiteral("surl")).toString();
    if (callback)
        callback(surl, result.networkError, result.errorNo, result.errorString);
}
