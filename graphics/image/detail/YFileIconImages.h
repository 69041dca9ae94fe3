#pragma once

#include <cstdint>

/// The built-in file icons: 32 x 32 images in the YIMG form (type 0), made by make_file_icons.py.
namespace YFileIconImages
{

extern const uint8_t kHome[];
extern const int32_t kHomeSize;
extern const uint8_t kDocuments[];
extern const int32_t kDocumentsSize;
extern const uint8_t kDownloads[];
extern const int32_t kDownloadsSize;
extern const uint8_t kDesktop[];
extern const int32_t kDesktopSize;
extern const uint8_t kFolder[];
extern const int32_t kFolderSize;
extern const uint8_t kAudio[];
extern const int32_t kAudioSize;
extern const uint8_t kImage[];
extern const int32_t kImageSize;
extern const uint8_t kText[];
extern const int32_t kTextSize;
extern const uint8_t kFile[];
extern const int32_t kFileSize;

} // namespace YFileIconImages
