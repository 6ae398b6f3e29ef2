#pragma once

// Error numbers of the video tool service (mergeVideoFilesError and
// videoFileError). IMPORTANT: add new values at the end; callers store and
// compare the numbers.
enum OrvMediaError : int {
    OrvMediaNoError = 0,
    // An empty segment list, an empty or missing range, a destination that
    // is also a source, a destination without a known container.
    OrvMediaInvalidArgument = 1,
    OrvMediaInputOpenFailed = 2,
    // The input holds neither audio nor video.
    OrvMediaNoStream = 3,
    // Segments whose streams differ (codec, frame size, sound) cannot be
    // joined without re-encoding.
    OrvMediaStreamsDiffer = 4,
    OrvMediaOutputOpenFailed = 5,
    OrvMediaWriteFailed = 6,
    // Stopped by breakClipGroupVideoFile or by the service shutting down.
    OrvMediaCancelled = 7,
};
