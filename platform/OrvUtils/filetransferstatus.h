#pragma once

// Flags of a file message's transfer, kept in the message's extra under
// "transferState". Stored with the messages, so values never change.
enum FileTransferStatus : int {
    FileTransferStatusDownloadFailed = 0x200,
    FileTransferStatusDownloadFinished = 0x800,
    FileTransferStatusShareSucceeded = 0x40000,
};
