#pragma once

// Request values shared by the client's request helpers and their callers.
namespace CommonPodsNs {

// What a phone upload page is for; the server marks the page with it and
// pushes the photos back in the matching format. IMPORTANT: the numbers
// travel to the server and back; never renumber them.
enum RequestQRCodeTag {
    // One photo, pushed back as base64 image data.
    UploadSinglePhoto = 1,
    // A page of another module; its pushes are not photos.
    OtherPage = 2,
    // Several photos, pushed back as addresses with their sizes.
    UploadMultiplePhotos = 3,
    // Exam and homework answers, as addresses with sizes: the answer takes
    // images, or (5) it does not.
    UploadExamPhotos = 4,
    UploadExamPhotosWithoutImages = 5,
};

} // namespace CommonPodsNs
