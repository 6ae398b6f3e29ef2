#pragma once

#include "responsepod.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

// The share panel's four requests answer alike: one reading of a reply,
// and one request context.
namespace DocShareReply {

struct Outcome
{
    int networkError = 0;
    int errorNo = 1;
    QString errorString;
    // The reply's "data" as compact JSON, when asked for.
    QString data;
};

// Logs the reply under tag, and its failure.
Outcome read(const ResponsePodPtr &reply, const char *tag, bool withData);
bool succeeded(int networkError, int errorNo);
// The panel as the request's context: a reply after it is gone is dropped.
QSharedPointer<CommonPostParamPod> contextOf(QObject *panel);

} // namespace DocShareReply
