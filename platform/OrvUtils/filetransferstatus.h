#pragma once

// Flags of a file message's transfer, kept in the message's extra under
// "transferState". Stored with the messages, so values never change.
// Each direction owns a block of seven bits: the direction bit itself,
// then the states of a transfer that way, always at the same offsets
// within the block (active, failed, paused, finished, cancelled, waiting).
enum FileTransferStatus : int {
    FileTransferStatusUpload = 0x1,
    FileTransferStatusUploadActive = 0x2,
    FileTransferStatusUploadFailed = 0x4,
    FileTransferStatusUploadFinished = 0x10,

    FileTransferStatusDownload = 0x80,
    FileTransferStatusDownloadActive = 0x100,
    FileTransferStatusDownloadFailed = 0x200,
    FileTransferStatusDownloadFinished = 0x800,

    FileTransferStatusShare = 0x4000,
    FileTransferStatusShareActive = 0x8000,
    FileTransferStatusShareFailed = 0x10000,
    FileTransferStatusShareSucceeded = 0x40000,

    FileTransferStatusForward = 0x200000,
    FileTransferStatusForwardActive = 0x400000,
    FileTransferStatusForwardFailed = 0x800000,
    FileTransferStatusForwardFinished = 0x2000000,
};

namespace FileTransferStatusOp {

// The state with every state bit of direction's block cleared; the
// direction bit itself and the other blocks stay. A direction that is not
// one of the four leaves the state as it is.
int clearTransferStatus(int state, int direction);
// The state with status put in place of the state bits of status's block.
int mergeTransferStatus(int state, int status);

} // namespace FileTransferStatusOp
