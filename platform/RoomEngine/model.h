#pragma once

#include <QObject>
#include <QPointer>

// The classroom engine's model of the classroom the client is in. It
// exists only while a classroom runs: getInstance is null otherwise. The
// host (or a test) opens and closes it.
class Model : public QObject
{
    Q_OBJECT
public:
    static QPointer<Model> getInstance();
    // A classroom starts or ends; open returns the new model.
    static Model *open();
    static void close();

    // A class taught on tablets.
    bool isTabletClass() const { return m_tabletClass; }
    void setTabletClass(bool tabletClass) { m_tabletClass = tabletClass; }

private:
    Model() = default;
    ~Model() override;

    bool m_tabletClass = false;
};
