#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

// The classroom engine's photo command: the server pushes the photos a
// phone uploaded through a QR code, with the appendix the page request
// carried, and every command that exists hears each push. A command keeps
// the latest push it heard; response() announces it.
//
// Here the push channel is push(): what the server would send, delivered
// on a later event-loop turn on each command's thread, as a message off
// the wire is.
class CommandUploadPhoto : public QObject
{
    Q_OBJECT
public:
    explicit CommandUploadPhoto(QObject *parent = nullptr);
    ~CommandUploadPhoto() override;

    // The appendix the page request carried, unchanged.
    QByteArray getAppendix() const { return m_appendix; }
    // The tag the upload page was requested with.
    unsigned int getTag() const { return m_tag; }
    // The photos as a JSON text; its format depends on the tag.
    QByteArray getPhotoData() const { return m_photoData; }

    // The server pushes photos to the client. A command deleted before the
    // push arrives hears nothing.
    static void push(const QByteArray &appendix, unsigned int tag, const QByteArray &photoData);
    // The commands that exist, oldest first.
    static QList<CommandUploadPhoto *> liveCommands();

Q_SIGNALS:
    void response();

private:
    QByteArray m_appendix;
    unsigned int m_tag = 0;
    QByteArray m_photoData;
};
