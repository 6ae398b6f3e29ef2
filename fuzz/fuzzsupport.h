#pragma once

// What every fuzz target shares: a GUI application on the offscreen
// platform, made once before the first input, and the input as text.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

// Call from LLVMFuzzerInitialize.
void prepareApplication();
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}
// The input cut at its first zero bytes into parts (missing ones empty), so
// one input can carry a text, its positions and a few numbers.
QList<QByteArray> parts(const uint8_t *data, size_t size, int count);
// A small number read from the first bytes of a part.
int smallNumber(const QByteArray &part, int limit);

} // namespace FuzzSupport
