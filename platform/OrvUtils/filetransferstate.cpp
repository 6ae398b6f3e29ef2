#include "filetransferstate.h"

FileTransferState *FileTransferState::instance()
{
    static FileTransferState state;
    return &state;
}

FileTransferState::FileTransferState()
{
    qRegisterMetaType<FileTransferState::TransferState>("FileTransferState::TransferState");
}
