#include "filetransferstatus.h"

namespace FileTransferStatusOp {

namespace {

constexpr int BlockBits = 7;
constexpr int BlockMask = (1 << BlockBits) - 1;
constexpr int Directions[] = { FileTransferStatusUpload, FileTransferStatusDownload,
                               FileTransferStatusShare, FileTransferStatusForward };

// The state bits of the block that bit falls in; 0 for a bit beyond the
// four blocks.
int stateBitsOfBlock(int bit)
{
    for (int direction : Directions) {
        const int block = direction * BlockMask;
        if (bit & block)
            return block & ~direction;
    }
    return 0;
}

} // namespace

int clearTransferStatus(int state, int direction)
{
    for (int known : Directions) {
        if (direction == known)
            return state & ~stateBitsOfBlock(direction);
    }
    return state;
}

int mergeTransferStatus(int state, int status)
{
    const int block = stateBitsOfBlock(status);
    if (block == 0)
        return state | status;
    return (state & ~block) | (status & block);
}

} // namespace FileTransferStatusOp
