// Server replies from outside through the utilities' reply parsers.

#include "fuzzsupport.h"

#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One reply object goes through all the parsers below: parseBody fills it from the input and
    // the later calls read it. The status is set by hand because no network request stands behind
    // it.
    auto reply = ResponsePodPtr::create();
    reply->httpStatus = 200;
    OrvHttpManager::parseBody(*reply, FuzzSupport::bytes(data, size));
    OrvHttpResponseParser::errors(reply);
    // The same reply is parsed with the flag off and then on, so one input reaches both cases.
    for (const bool required : { false, true }) {
        OrvHttpResponseParser::commonParseDataObjectAndErrors(
                reply,
                [](const QJsonObject &object, int, int, const QString &) {
                    object.value(QStringLiteral("studentNum")).toInt();
                },
                required);
    }
    OrvHttpResponseParser::parseRequestGetCourseStudentNum(reply,
                                                           [](int, int, int, const QString &) {});
    return 0;
}
