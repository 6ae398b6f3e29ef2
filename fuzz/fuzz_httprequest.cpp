// Bytes a client sends the loopback server, cut into requests as a kept-
// alive connection receives them, a piece at a time.

#include "fuzzsupport.h"

#include "localhttpserver.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    // The first byte sets how much arrives at a time.
    const int piece = input.isEmpty() ? 1 : 1 + uchar(input.at(0)) % 64;
    QByteArray buffer;
    RecordedRequest request;
    for (int at = 1; at < input.size(); at += piece) {
        buffer += input.mid(at, piece);
        for (;;) {
            const LocalHttpServer::ParseResult result
                    = LocalHttpServer::parseRequest(buffer, request);
            if (result == LocalHttpServer::Malformed)
                return 0;
            if (result == LocalHttpServer::Incomplete)
                break;
            request.json();
            request.form();
        }
    }
    return 0;
}
