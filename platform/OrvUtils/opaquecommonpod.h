#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QVariant>
#include <QVector>

// A bag of positional values that modules hand through the hub without
// knowing each other's types; only the sender and the final receiver agree
// on what each position means.
class OpaqueCommonPod
{
public:
    static constexpr int valueCount() { return 8; }

    explicit OpaqueCommonPod(const QVariant &v0 = QVariant(), const QVariant &v1 = QVariant(),
                             const QVariant &v2 = QVariant(), const QVariant &v3 = QVariant(),
                             const QVariant &v4 = QVariant(), const QVariant &v5 = QVariant(),
                             const QVariant &v6 = QVariant(), const QVariant &v7 = QVariant())
        : m_values { v0, v1, v2, v3, v4, v5, v6, v7 }
    { }

    // An invalid variant for a position out of range.
    QVariant value(int index) const { return m_values.value(index); }
    void setValue(int index, const QVariant &value)
    {
        if (index >= 0 && index < m_values.size())
            m_values[index] = value;
    }

private:
    QVector<QVariant> m_values;
};

Q_DECLARE_METATYPE(QSharedPointer<OpaqueCommonPod>)
