#pragma once

#include "orvmediaerror.h"

#include <QString>

#include <functional>
#include <vector>

// Joins stretches of video files into one file by stream copy: packets are
// copied and retimed, never decoded, so it is fast and loses nothing, but
// a stretch can only begin on a keyframe (it begins on the last keyframe at
// or before the asked start) and all stretches must share their stream
// layout and codec settings.
class OrvRemuxer
{
public:
    struct Stretch
    {
        QString fileName;
        // Seconds from the start of the file; end < 0 means to the end.
        double start = 0;
        double end = -1;
    };

    struct Result
    {
        OrvMediaError error = OrvMediaNoError;
        QString message;
        bool ok() const { return error == OrvMediaNoError; }
    };

    // Reports progress from 0 to 1; returning false stops the work.
    using Progress = std::function<bool(double)>;

    // Writes the stretches one after the other into destination, whose name
    // picks the container. The file appears only when complete: an existing
    // destination is replaced on success and kept on failure.
    static Result remux(const std::vector<Stretch> &stretches, const QString &destination,
                        const Progress &progress = Progress());
};
